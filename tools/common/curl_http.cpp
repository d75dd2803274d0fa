// HTTP downloads over libcurl. The tools' only user of libcurl.
#include "tools/common/curl_http.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

#include "tools/common/inst_files.h"

enum { MAX_REDIRECTS = 5 };

struct transfer {
    const net_request *req;
    long status;
    int stopped;
    int told_length;
    int64_t length;
};

static std::once_flag Curl_once;

static size_t on_header(char *data, size_t size, size_t n, void *user)
{
    transfer *t = (transfer *)user;
    size_t len = size * n;
    if (len > 5 && strncmp(data, "HTTP/", 5) == 0) {
        // Each answer (a redirect's too) starts again.
        const char *sp = (const char *)memchr(data, ' ', len);
        t->status = sp ? strtol(sp + 1, nullptr, 10) : 0;
        t->length = -1;
        return len;
    }
    static const char Key[] = "content-length:";
    if (len > sizeof Key - 1) {
        size_t i = 0;
        for (; i < sizeof Key - 1; i++)
            if (tolower((unsigned char)data[i]) != Key[i])
                break;
        if (i == sizeof Key - 1) {
            char num[32];
            size_t m = len - i < sizeof num - 1 ? len - i : sizeof num - 1;
            memcpy(num, data + i, m);
            num[m] = 0;
            char *end;
            long long v = strtoll(num, &end, 10);
            if (end != num && v >= 0)
                t->length = v;
        }
    }
    return len;
}

static size_t on_body(char *data, size_t size, size_t n, void *user)
{
    transfer *t = (transfer *)user;
    size_t len = size * n;
    if (t->status != 200)
        return len; // the text of an error or a redirect is not the file
    if (!t->told_length) {
        t->told_length = 1;
        if (t->req->length && t->length >= 0)
            t->req->length(t->req->user, t->length);
    }
    if (len && t->req->body && !t->req->body(t->req->user, (const uint8_t *)data, len)) {
        t->stopped = 1;
        return CURL_WRITEFUNC_ERROR;
    }
    return len;
}

static int https_address(const char *url)
{
    if (strncmp(url, "https://", 8) != 0 || !url[8])
        return 0;
    // No user part and no blank or control character in the address.
    const char *auth_end = url + 8 + strcspn(url + 8, "/?#");
    for (const char *p = url + 8; p < auth_end; p++)
        if (*p == '@')
            return 0;
    for (const char *p = url; *p; p++)
        if ((unsigned char)*p <= ' ' || *p == '\\')
            return 0;
    return 1;
}

int net_get(const net_request *req, net_result *res)
{
    memset(res, 0, sizeof *res);
    std::call_once(Curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    inst_strlcpy(res->where, req->url ? req->url : "", sizeof res->where);
    if (!req->url || !req->url[0]) {
        res->code = NET_BAD_URL;
        return res->code;
    }
    CURL *c = curl_easy_init();
    if (!c) {
        res->code = NET_FAILED;
        res->error = CURLE_FAILED_INIT;
        return res->code;
    }
    curl_slist *headers = nullptr;
    for (int i = 0; i < req->n_headers; i++)
        headers = curl_slist_append(headers, req->headers[i]);
    const char *ca = getenv("CURL_CA_BUNDLE");

    char url[1024];
    inst_strlcpy(url, req->url, sizeof url);
    for (int hop = 0;; hop++) {
        transfer t = {req, 0, 0, 0, -1};
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 1024L * 1024);
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, nullptr);
        if (req->user_agent)
            curl_easy_setopt(c, CURLOPT_USERAGENT, req->user_agent);
        if (hop == 0 && headers)
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        if (ca && ca[0])
            curl_easy_setopt(c, CURLOPT_CAINFO, ca);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        CURLcode rc = curl_easy_perform(c);
        inst_strlcpy(res->where, url, sizeof res->where);
        if (t.stopped) {
            res->code = NET_STOPPED;
            break;
        }
        if (rc != CURLE_OK) {
            res->code = rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL ? NET_BAD_URL : NET_FAILED;
            res->error = (long)rc;
            break;
        }
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        res->status = status;
        if (status == 200) {
            // An empty body still announces its length.
            if (!t.told_length && req->length && t.length >= 0)
                req->length(req->user, t.length);
            res->code = NET_OK;
            break;
        }
        char *next = nullptr;
        if (status >= 300 && status < 400)
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
        if (!next) {
            res->code = NET_STATUS;
            break;
        }
        if (!https_address(next) || hop >= MAX_REDIRECTS || strlen(next) >= sizeof url) {
            inst_strlcpy(res->where, next, sizeof res->where);
            res->code = NET_REDIRECT;
            break;
        }
        inst_strlcpy(url, next, sizeof url);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return res->code;
}
