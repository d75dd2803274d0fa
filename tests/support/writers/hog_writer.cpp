// Writer of hog archives.
#include "tests/support/writers/hog_writer.h"

#include "tests/support/writers/bytes.h"

// Members follow one another without a directory or end mark, each a 13-byte name field, a size
// and its data.
std::vector<uint8_t> hog_build(const std::vector<HogMember> &members)
{
    ByteWriter w;
    w.str("KVF");
    for (const HogMember &m : members) {
        w.fixed_str(m.name, 13);
        // An explicit size is written as given, even when it disagrees with the data that follows.
        w.i32(m.size != HOG_SIZE_OF_DATA ? (int32_t)m.size : (int32_t)m.data.size());
        w.bytes(m.data);
    }
    return w.b;
}

void hog_write(const std::string &path, const std::vector<HogMember> &members)
{
    write_file(path, hog_build(members));
}

HogMember hog_text_member(const std::string &name, const std::string &text)
{
    HogMember m;
    m.name = name;
    m.data.assign(text.begin(), text.end());
    return m;
}
