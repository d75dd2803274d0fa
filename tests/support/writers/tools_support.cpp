// Test helpers of the tools: temporary folders, outside programs, ZIP
// archives, raw CD sectors and ISO images.
#include "tests/support/writers/tools_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/writers/bytes.h"
#include "tools/common/inst_files.h"
#include "tools/common/inst_sha256.h"
#include "tools/common/inst_crc32.h"

// Gives the tool tests their surroundings and input data: scratch folders, runs of outside
// programs, repeatable text, and ZIP and CD images built in memory. The archive and image builders
// return plain byte vectors, which a test may write to a file itself. Options and entry fields can
// make headers disagree with the contents, so that readers can be tried on damaged input. Here
// mkdtemp replaces the six X characters, so each call makes a new folder, which the caller removes
// with tools_remove.
std::string tools_temp_dir(const std::string &tag)
{
    std::string templ = "/tmp/tarven-" + tag + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) {
        fprintf(stderr, "tools_temp_dir: cannot make %s\n", templ.c_str());
        abort();
    }
    return std::string(buf.data());
}

void tools_remove(const std::string &path)
{
    inst_remove_tree(path.c_str());
}

// Returns the exit status, or -1 if the pipe cannot be opened or the command does not exit
// normally, for instance when killed by a signal. Only standard output is collected; add 2>&1 to
// the command to get the errors too. If the pipe cannot be opened, *out keeps its old value.
int tools_run(const std::string &cmd, std::string *out)
{
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    int st = pclose(p);
    if (out)
        *out = text;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The process id spreads the first display number tried over 1000 to 30999, so tests running side
// by side seldom start at the same one; -a moves on if it is taken. Process 41234 starts at 12234.
std::string tools_xvfb_run()
{
    return "xvfb-run -a -n " + std::to_string(1000 + getpid() % 30000) + " -s '-screen 0 1024x768x24'";
}

// The same n and seed always give the same bytes, as the generator is plain wrapping 32-bit
// arithmetic. Repeated words make the data compressible, and about one draw in 17 adds an
// arbitrary byte. The last word is cut so that the length is exactly n.
std::vector<uint8_t> tools_text_bytes(size_t n, uint32_t seed)
{
    static const char *const words[] = {"the ",  "dungeon ", "of ", "Hollowdarkmor ", "lies ", "below ",
                                        "town ", "sword ",   "\n",  "gold ",          "12 ",   "dragon ",
                                        "spell "};
    std::vector<uint8_t> out;
    out.reserve(n);
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < n) {
        x = x * 1103515245u + 12345u;
        const char *w = words[(x >> 16) % 13];
        if ((x >> 8) % 17 == 0)
            out.push_back((uint8_t)(x >> 24));
        for (; *w && out.size() < n; w++)
            out.push_back((uint8_t)*w);
    }
    return out;
}

std::string tools_sha256(const std::vector<uint8_t> &data)
{
    sha256_ctx ctx;
    inst_sha256_init(&ctx);
    inst_sha256_add(&ctx, data.data(), data.size());
    char hex[65];
    inst_sha256_hex(&ctx, hex);
    return hex;
}

std::vector<uint8_t> tools_zip_build(const std::vector<tools_zip_member> &members, const tools_zip_options &opt)
{
    ByteWriter w;
    w.bytes(opt.prefix);
    size_t base = w.size();
    std::vector<uint64_t> offsets;
    for (const tools_zip_member &m : members) {
        // Offsets count from the end of the prefix, so an archive behind a prefix keeps the
        // offsets it would have alone.
        offsets.push_back(w.size() - base);
        const std::vector<uint8_t> &body = m.method == 8 ? m.deflated : m.data;
        // The checksum covers the uncompressed data even for method 8, whose packed body the
        // caller supplies. bad_crc flips its lowest bit, here and in the directory alike.
        uint32_t crc = inst_crc32(0, m.data.data(), m.data.size()) ^ (m.bad_crc ? 1u : 0u);
        uint32_t cs = (uint32_t)(m.comp_size >= 0 ? m.comp_size : (int64_t)body.size());
        uint32_t us = (uint32_t)(m.size >= 0 ? m.size : (int64_t)m.data.size());
        w.u32(0x04034b50).u16(20).u16((uint32_t)m.flags).u16((uint32_t)m.method).u16(0).u16(0);
        w.u32(crc).u32(opt.zip64 ? 0xFFFFFFFF : cs).u32(opt.zip64 ? 0xFFFFFFFF : us);
        w.u16((uint32_t)m.name.size()).u16(0).str(m.name).bytes(body);
    }
    uint64_t dir_off = w.size() - base;
    for (size_t i = 0; i < members.size(); i++) {
        const tools_zip_member &m = members[i];
        const std::vector<uint8_t> &body = m.method == 8 ? m.deflated : m.data;
        uint32_t crc = inst_crc32(0, m.data.data(), m.data.size()) ^ (m.bad_crc ? 1u : 0u);
        uint64_t cs = (uint64_t)(m.comp_size >= 0 ? m.comp_size : (int64_t)body.size());
        uint64_t us = (uint64_t)(m.size >= 0 ? m.size : (int64_t)m.data.size());
        // damage_record spoils the signature of the fourth directory entry, so it has no effect
        // with fewer than four members.
        w.u32(i == 3 && opt.damage_record ? 0x12345678 : 0x02014b50).u16(20).u16(20).u16((uint32_t)m.flags);
        w.u16((uint32_t)m.method).u16(0).u16(0).u32(crc);
        if (opt.zip64) {
            // The 28 extra bytes are a 4-byte head and three 64-bit values: size, packed size and
            // offset. The 0xFFFFFFFF fields send the reader there.
            w.u32(0xFFFFFFFF).u32(0xFFFFFFFF).u16((uint32_t)m.name.size()).u16(28).u16(0).u16(0).u16(0).u32(0);
            w.u32(0xFFFFFFFF).str(m.name);
            w.u16(1).u16(24);
            w.u32((uint32_t)us).u32((uint32_t)(us >> 32)).u32((uint32_t)cs).u32((uint32_t)(cs >> 32));
            w.u32((uint32_t)offsets[i]).u32((uint32_t)(offsets[i] >> 32));
        } else {
            w.u32((uint32_t)cs).u32((uint32_t)us).u16((uint32_t)m.name.size()).u16(0).u16(0).u16(0).u16(0).u32(0);
            w.u32((uint32_t)offsets[i]).str(m.name);
        }
    }
    uint64_t dir_size = w.size() - base - dir_off;
    if (opt.zip64) {
        uint64_t rec = w.size() - base;
        w.u32(0x06064b50).u32(44).u32(0).u16(45).u16(45).u32(0).u32(0);
        w.u32((uint32_t)members.size()).u32(0).u32((uint32_t)members.size()).u32(0);
        w.u32((uint32_t)dir_size).u32(0).u32((uint32_t)dir_off).u32(0);
        w.u32(0x07064b50).u32(0).u32((uint32_t)rec).u32(0).u32(1);
        w.u32(0x06054b50).u16(0).u16(0).u16(0xFFFF).u16(0xFFFF).u32(0xFFFFFFFF).u32(0xFFFFFFFF);
    } else {
        w.u32(0x06054b50).u16(0).u16(0).u16((uint32_t)members.size()).u16((uint32_t)members.size());
        w.u32((uint32_t)dir_size).u32((uint32_t)dir_off);
    }
    w.u16((uint32_t)opt.comment_len);
    for (size_t i = 0; i < opt.comment_len; i++)
        w.u8('c');
    return w.b;
}

// Wraps each 2048-byte sector in a 2352-byte raw one; a partial sector at the end is dropped. The
// bytes after the data stay zero, so no error-correction codes are present.
std::vector<uint8_t> tools_iso_to_raw(const std::vector<uint8_t> &iso, int mode)
{
    size_t n = iso.size() / 2048;
    std::vector<uint8_t> out(n * 2352, 0);
    for (size_t s = 0; s < n; s++) {
        uint8_t *r = out.data() + s * 2352;
        r[0] = 0;
        memset(r + 1, 0xFF, 10);
        r[11] = 0;
        // Disc addresses start two seconds (150 frames) in, as minute, second and frame in BCD:
        // sector 0 is 00:02:00 and sector 4350 is 01:00:00.
        size_t lba = s + 150;
        auto bcd = [](size_t v) { return (uint8_t)(((v / 10) << 4) | (v % 10)); };
        r[12] = bcd(lba / 75 / 60);
        r[13] = bcd(lba / 75 % 60);
        r[14] = bcd(lba % 75);
        r[15] = (uint8_t)mode;
        size_t at = 16;
        if (mode == 2) {
            uint8_t sub[8] = {0, 0, 8, 0, 0, 0, 8, 0};
            memcpy(r + 16, sub, 8);
            at = 24;
        }
        memcpy(r + at, iso.data() + s * 2048, 2048);
    }
    return out;
}

namespace {

struct iso_node {
    std::string name;
    bool dir = false;
    const tools_iso_entry *file = nullptr;
    std::vector<iso_node> kids;
    uint32_t sector = 0, size = 0;
};

// Finds or adds a child. The pointer lasts only until another child is added to the same parent,
// since that may move the vector's elements.
iso_node *iso_child(iso_node &n, const std::string &name, bool dir)
{
    for (iso_node &k : n.kids)
        if (k.name == name && k.dir == dir)
            return &k;
    n.kids.push_back(iso_node());
    n.kids.back().name = name;
    n.kids.back().dir = dir;
    return &n.kids.back();
}

// Records have even length: a 1-byte name gives 34, a 12-byte name 46.
size_t rec_len(size_t nlen)
{
    size_t l = 33 + nlen;
    return l + (l & 1);
}

// Must place records just as iso_write does: one that would cross a sector boundary starts the
// next sector. An empty directory still takes 2048 bytes for its two own entries.
uint32_t dir_bytes(const iso_node &n)
{
    uint32_t used = 0, total = 0;
    auto add = [&](size_t l) {
        if (used + l > 2048) {
            total += 2048;
            used = 0;
        }
        used += (uint32_t)l;
    };
    add(rec_len(1));
    add(rec_len(1));
    for (const iso_node &k : n.kids)
        add(rec_len(k.name.size()));
    return total + 2048;
}

void iso_layout(iso_node &n, uint32_t &next)
{
    if (!n.dir)
        return;
    n.size = dir_bytes(n);
    n.sector = next;
    next += n.size / 2048;
    for (iso_node &k : n.kids)
        iso_layout(k, next);
}

// Runs after iso_layout, so file data follows all directories. An empty file takes no sector, one
// of 2049 bytes takes two.
void iso_files(iso_node &n, uint32_t &next)
{
    for (iso_node &k : n.kids) {
        if (k.dir) {
            iso_files(k, next);
        } else {
            k.size = (uint32_t)k.file->data.size();
            k.sector = next;
            next += (k.size + 2047) / 2048;
        }
    }
}

// Stores the value little-endian and then big-endian: 0x01020304 becomes 04 03 02 01 01 02 03 04.
void both32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        p[i] = (uint8_t)(v >> (8 * i));
        p[7 - i] = (uint8_t)(v >> (8 * i));
    }
}

void put_record(std::vector<uint8_t> &img, size_t at, const std::string &name, uint32_t sector, uint32_t size, bool dir)
{
    uint8_t *r = img.data() + at;
    r[0] = (uint8_t)rec_len(name.size());
    both32(r + 2, sector);
    both32(r + 10, size);
    r[25] = dir ? 2 : 0;
    r[28] = 1;
    r[31] = 1;
    r[32] = (uint8_t)name.size();
    memcpy(r + 33, name.data(), name.size());
}

void iso_write(std::vector<uint8_t> &img, const iso_node &n, const iso_node &parent)
{
    size_t base = (size_t)n.sector * 2048, used = 0;
    auto add = [&](const std::string &name, uint32_t sector, uint32_t size, bool dir) {
        size_t l = rec_len(name.size());
        if (used % 2048 + l > 2048)
            used = (used / 2048 + 1) * 2048;
        put_record(img, base + used, name, sector, size, dir);
        used += l;
    };
    add(std::string(1, '\0'), n.sector, n.size, true);
    add(std::string(1, '\1'), parent.sector, parent.size, true);
    for (const iso_node &k : n.kids) {
        uint32_t size = k.size, sector = k.sector;
        // A size or start given by the entry changes only the directory record; the data is still
        // copied to the sector laid out for it.
        if (!k.dir && k.file->size >= 0)
            size = (uint32_t)k.file->size;
        if (!k.dir && k.file->start >= 0)
            sector = (uint32_t)k.file->start;
        add(k.name, sector, size, k.dir);
    }
    for (const iso_node &k : n.kids) {
        if (k.dir)
            iso_write(img, k, n);
        else if (!k.file->data.empty())
            memcpy(img.data() + (size_t)k.sector * 2048, k.file->data.data(), k.file->data.size());
    }
}

} // namespace

// Paths use | between folders, and folders are made as needed. The layout must be complete before
// anything is written, because records hold the sectors and sizes of children and parents.
std::vector<uint8_t> tools_iso_build(const std::vector<tools_iso_entry> &files)
{
    iso_node root;
    root.dir = true;
    for (const tools_iso_entry &f : files) {
        iso_node *n = &root;
        std::string p = f.path;
        size_t at;
        while ((at = p.find('|')) != std::string::npos) {
            n = iso_child(*n, p.substr(0, at), true);
            p = p.substr(at + 1);
        }
        iso_child(*n, p, false)->file = &f;
    }
    // Sectors 0 to 15 are the system area, 16 the volume descriptor and 17 its terminator, so the
    // root directory starts at 18.
    uint32_t next = 18;
    iso_layout(root, next);
    iso_files(root, next);
    std::vector<uint8_t> img((size_t)next * 2048, 0);
    uint8_t *pvd = img.data() + 16 * 2048;
    pvd[0] = 1;
    memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    both32(pvd + 80, next);
    put_record(img, 16 * 2048 + 156, std::string(1, '\0'), root.sector, root.size, true);
    uint8_t *term = img.data() + 17 * 2048;
    term[0] = 255;
    memcpy(term + 1, "CD001", 5);
    iso_write(img, root, root);
    return img;
}
