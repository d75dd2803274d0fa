// Every transfer of the content manager: one GET into a file or memory,
// hashed on the way, bounded by the size the caller expects.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "tools/common/curl_http.h"
#include "tools/common/inst_files.h"
#include "tools/content/content.h"

// Runs one GET at a time into an open file or a growing memory buffer, counting and hashing the
// bytes as they come. content_http_get picks the request headers, lets net_get feed on_length and
// on_body, and turns the outcome into 1, or 0 with a reported error and its exit code in the
// stream. File downloads pass their bytes through hash_pipe to a second thread, which must be
// joined before the digest is read. The mode set here by the two fetch functions is put back to 0
// after their transfer, since pack and manifest requests rely on finding 0.
static int Http_github = 0; // 0 content server, 1 release list, 2 setup program

// Why on_body broke off a transfer. net_get reports just NET_STOPPED, so content_http_get reads
// this to choose the message and the exit code.
enum { STOP_NONE, STOP_WRITE, STOP_TOO_LONG, STOP_TOO_BIG, STOP_MEMORY };

// ---- Hashing on a thread of its own ----

// A download into a file is hashed on a thread of its own while the next
// bytes arrive: the received bytes are copied into a few blocks that the
// hasher takes in order.
enum { HASH_SLOTS = 8, HASH_BLOCK = 1 << 20 };

// A ring of blocks with one producer, the receiving thread, and one consumer, hash_run. The count
// waiting slots end just before head, and the hasher's own tail is the oldest of them. The lock
// guards count and done; the bytes are touched without it, because a slot belongs to the receiver
// until it is counted and to the hasher until it is uncounted.
struct hash_pipe {
    std::thread worker;
    std::mutex lock;
    std::condition_variable changed;
    uint8_t *slot[HASH_SLOTS];
    size_t len[HASH_SLOTS];
    int head = 0, count = 0; // head: the slot being filled; count: slots waiting for the hasher
    bool done = false;
    sha256_ctx *sha = nullptr;
};

static void hash_run(hash_pipe *h)
{
    int tail = 0;
    for (;;) {
        std::unique_lock<std::mutex> hold(h->lock);
        h->changed.wait(hold, [h] { return h->count > 0 || h->done; });
        // Woken with nothing waiting means done is set. Testing count rather than done lets the
        // blocks still queued at the end be hashed first.
        if (h->count == 0)
            return;
        // Hashing runs unlocked so that the receiver can fill other slots meanwhile. The slot
        // stays counted until its hash is finished, so it cannot be refilled under the hasher.
        hold.unlock();
        inst_sha256_add(h->sha, h->slot[tail], h->len[tail]);
        hold.lock();
        h->len[tail] = 0;
        tail = (tail + 1) % HASH_SLOTS;
        h->count--;
        h->changed.notify_all();
    }
}

// Returns 0 with every block freed when memory runs out; on_body then hashes in the receiving
// thread. The context must outlive the worker and belongs to it until hash_finish returns.
static int hash_start(hash_pipe *h, sha256_ctx *sha)
{
    h->sha = sha;
    for (int i = 0; i < HASH_SLOTS; i++) {
        h->slot[i] = (uint8_t *)malloc(HASH_BLOCK);
        h->len[i] = 0;
        if (!h->slot[i]) {
            for (int k = 0; k <= i; k++)
                free(h->slot[k]);
            return 0;
        }
    }
    h->worker = std::thread(hash_run, h);
    return 1;
}

// Hands the filled slot over; waits while every slot is taken.
static void hash_publish(hash_pipe *h)
{
    std::unique_lock<std::mutex> hold(h->lock);
    h->count++;
    h->head = (h->head + 1) % HASH_SLOTS;
    h->changed.notify_all();
    // With all 8 slots counted, head has come round to the slot being hashed. Waiting for one to
    // be released guarantees that the new head is empty, its length already set to 0 by the
    // hasher.
    h->changed.wait(hold, [h] { return h->count < HASH_SLOTS; });
}

// Splits the data at block ends. With 1048000 bytes in the slot and 2000 arriving, 576 fill it up,
// it is published, and the other 1424 start the next slot.
static void hash_add(hash_pipe *h, const uint8_t *data, size_t n)
{
    while (n > 0) {
        size_t &len = h->len[h->head];
        size_t take = HASH_BLOCK - len < n ? HASH_BLOCK - len : n;
        memcpy(h->slot[h->head] + len, data, take);
        len += take;
        data += take;
        n -= take;
        if (len == HASH_BLOCK)
            hash_publish(h);
    }
}

// Queues the partly filled last block, then waits for the worker to drain the ring. The blocks may
// be freed and the digest read after the join, not before.
static void hash_finish(hash_pipe *h)
{
    if (h->len[h->head] > 0)
        hash_publish(h);
    {
        std::lock_guard<std::mutex> hold(h->lock);
        h->done = true;
        h->changed.notify_all();
    }
    h->worker.join();
    for (int i = 0; i < HASH_SLOTS; i++)
        free(h->slot[i]);
}

// ---- Streams into a file ----

struct http_job {
    download_stream *s;
    int stop;
    hash_pipe *hasher; // none: hashed at once
};

// The label pointer is kept, not copied, so it must last as long as the transfer. The -1 marks
// differ from any real percent or MB count, so the first report gets through.
void content_stream_init(download_stream *s, int fd, int64_t expected, const char *label)
{
    memset(s, 0, sizeof *s);
    s->fd = fd;
    s->expected = expected;
    s->label = label;
    s->last_percent = -1;
    s->last_mb = -1;
    inst_sha256_init(&s->sha);
}

static void on_length(void *user, int64_t len)
{
    http_job *j = (http_job *)user;
    // A size given by the caller wins over the server's. Without one, the announced length becomes
    // both the base of the percentage and the limit on_body enforces.
    if (j->s->expected <= 0)
        j->s->expected = len;
}

static void report(download_stream *s)
{
    if (!s->label || s->expected <= 0)
        return;
    int64_t pct = s->received * 100 / s->expected;
    int64_t mb = s->received >> 20;
    // Reports when either number changes. A 50 MB file moves one percent every half MB, while a
    // 5000 MB file shows 50 MB steps within one percent.
    if (pct == s->last_percent && mb == s->last_mb)
        return;
    s->last_percent = (int32_t)pct;
    s->last_mb = mb;
    content_progress((int)pct, "Downloading %s: %lld of %lld MB", s->label, (long long)mb,
                     (long long)(s->expected >> 20));
}

static int on_body(void *user, const uint8_t *data, size_t n)
{
    http_job *j = (http_job *)user;
    download_stream *s = j->s;
    // Not a byte beyond the size the caller expects is kept.
    if (s->expected > 0 && (int64_t)n > s->expected - s->received) {
        // The whole chunk is dropped: with 1000 expected and 900 received, a chunk of 200 stops
        // the transfer at 900.
        j->stop = STOP_TOO_LONG;
        return 0;
    }
    if (j->hasher)
        hash_add(j->hasher, data, n);
    else
        inst_sha256_add(&s->sha, data, n);
    if (s->fd >= 0) {
        if (!inst_write_all(s->fd, data, n)) {
            j->stop = STOP_WRITE;
            return 0;
        }
    } else {
        if (s->len + n > CONTENT_MEM_MAX) {
            j->stop = STOP_TOO_BIG;
            return 0;
        }
        // One byte more than the data is reserved for the closing NUL, which lets callers read the
        // buffer as text. The capped size still fits, because the data itself was limited to
        // CONTENT_MEM_MAX just above.
        if (s->len + n + 1 > s->cap) {
            size_t cap = s->cap ? s->cap * 2 + n : 64 * 1024 + n;
            if (cap > CONTENT_MEM_MAX + 1)
                cap = CONTENT_MEM_MAX + 1;
            uint8_t *m = (uint8_t *)realloc(s->mem, cap);
            // A failed realloc leaves the old block in the stream, where the caller frees it.
            if (!m) {
                j->stop = STOP_MEMORY;
                return 0;
            }
            s->mem = m;
            s->cap = cap;
        }
        memcpy(s->mem + s->len, data, n);
        s->len += n;
        s->mem[s->len] = 0;
    }
    s->received += (int64_t)n;
    report(s);
    return 1;
}

// ---- Transfers ----

// The length of an address's scheme and authority ("https://host:port").
static size_t origin_len(const char *url)
{
    // An address without "://" gives 0, which token_host takes as no match. For https and host:81
    // the result is 8 + 7 = 15, whatever path follows.
    const char *p = strstr(url, "://");
    if (!p)
        return 0;
    p += 3;
    return (size_t)(p - url) + strcspn(p, "/?#");
}

// The client header goes to the content server's own scheme, host and port alone.
static int token_host(const char *url)
{
    size_t n = origin_len(url);
    // Comparing the lengths first keeps a longer host that merely begins with the server's name
    // from matching.
    return n && n == origin_len(Base_url) && strncmp(url, Base_url, n) == 0;
}

// The stream must come from content_stream_init. Its descriptor and memory stay the caller's to
// close and free, after a failure too.
int content_http_get(const char *url, download_stream *s)
{
    if (!upd_url_ok(url)) {
        s->code = content_error(CODE_NETWORK, "The address %s is refused: only https, or http of this computer.", url);
        return 0;
    }
    // Lives until net_get returns, since the header list points into it. The longest name and
    // value need 63 + 2 + 255 characters and the NUL.
    char token[400];
    const char *headers[2];
    int n_headers = 0;
    if (Http_github == 1) {
        headers[n_headers++] = "Accept: application/vnd.github+json";
        headers[n_headers++] = "X-GitHub-Api-Version: 2022-11-28";
    } else if (Http_github == 0 && Header_name[0] && Header_value[0] && token_host(url)) {
        snprintf(token, sizeof token, "%s: %s", Header_name, Header_value);
        headers[n_headers++] = token;
    }
    hash_pipe pipe;
    http_job job = {s, STOP_NONE, nullptr};
    if (s->fd >= 0 && hash_start(&pipe, &s->sha))
        job.hasher = &pipe;
    net_request req = {url, User_agent, headers, n_headers, on_body, on_length, &job};
    net_result res;
    net_get(&req, &res);
    // Done for failed transfers as well: a std::thread destroyed while still joinable ends the
    // program.
    if (job.hasher)
        hash_finish(job.hasher);
    switch (res.code) {
    case NET_OK:
        // An empty answer never reached the allocation in on_body; one zero byte gives the caller
        // an empty string instead of null.
        if (s->fd < 0 && !s->mem) {
            s->mem = (uint8_t *)calloc(1, 1);
            if (!s->mem)
                break;
        }
        return 1;
    case NET_BAD_URL: s->code = content_error(CODE_NETWORK, "The address %s is not valid.", url); return 0;
    case NET_STATUS:
        s->code = content_error(CODE_NETWORK, "The server answered %lu for %s.", (unsigned long)res.status, url);
        return 0;
    case NET_REDIRECT:
        s->code = content_error(
            CODE_NETWORK, "The server sent %s on to %s, which is not https: the download was refused.", url, res.where);
        return 0;
    case NET_STOPPED:
        // The one failure here that is a write error, exit code 5; a lack of memory falls through
        // to the general message below the switch.
        if (job.stop == STOP_WRITE)
            s->code = content_error(CODE_WRITE, "Cannot write the download of %s (disk full?).", url);
        else if (job.stop == STOP_TOO_LONG)
            s->code = content_error(CODE_NETWORK,
                                    "The server sent more than the %lld bytes of %s: the download was stopped.",
                                    (long long)s->expected, url);
        else if (job.stop == STOP_TOO_BIG)
            s->code = content_error(CODE_NETWORK, "The answer of %s is larger than %d MiB.", url,
                                    CONTENT_MEM_MAX >> 20);
        else
            break;
        return 0;
    default:
        s->code = content_error(CODE_NETWORK, "Cannot download %s (error %lu). Check the Internet connection.", url,
                                (unsigned long)res.error);
        return 0;
    }
    s->code = content_error(CODE_NETWORK, "Cannot download %s (error %lu). Check the Internet connection.", url, 0ul);
    return 0;
}

// On success the text belongs to the caller, who frees it. No size is expected, so the memory
// limit bounds the answer unless the server announces a length.
int content_fetch_list(void *user, const char *url, char **text, size_t *len)
{
    (void)user;
    download_stream s;
    content_stream_init(&s, -1, 0, nullptr);
    Http_github = 1;
    int ok = content_http_get(url, &s);
    Http_github = 0;
    if (!ok) {
        free(s.mem);
        return 0;
    }
    *text = (char *)s.mem;
    *len = s.len;
    return 1;
}

// The user pointer must be the update_result whose setup size bounds the download.
int content_fetch_setup(void *user, const char *url, const char *path)
{
    const update_result *r = (const update_result *)user;
    int fd = inst_create(path);
    if (fd < 0) {
        content_error(CODE_WRITE, "Cannot write %s.", path);
        return 0;
    }
    download_stream s;
    content_stream_init(&s, fd, r->setup.size, content_tr("the setup program"));
    // This mode adds no extra headers, so the client header stays out even if the setup program
    // sits on the content server.
    Http_github = 2;
    int ok = content_http_get(url, &s);
    Http_github = 0;
    // A delayed write error can first show up at the close, so a failed close fails the download.
    if (!inst_close(fd))
        ok = 0;
    return ok;
}
