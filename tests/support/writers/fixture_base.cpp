// The base of the shared fixture data set.
#include "tests/support/writers/fixture_base.h"

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/hog_writer.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/writers/packer.h"

// Supplies the contents of the base fixture files and writes them into a data folder. The content
// functions take no input and return the same bytes at each call, so what is read back from disk
// can be compared with a fresh call.
std::vector<uint8_t> fixture_base_table(void)
{
    // Text rows with repeats, as the game's tables have.
    std::string t;
    // Names repeat every 7 rows and values every 101: row 8 gives name=row1 value=94, as 296 % 101
    // is 94.
    for (int i = 0; i < 200; i++)
        t += "$ROW " + std::to_string(i) + " name=row" + std::to_string(i % 7) +
             " value=" + std::to_string(i * 37 % 101) + "\r\n";
    std::vector<uint8_t> v(t.begin(), t.end());
    // The counter is an int because a uint8_t would wrap before reaching 256.
    for (int i = 0; i < 256; i++)
        v.push_back((uint8_t)i); // and every byte value
    return v;
}

std::string fixture_base_notes(void)
{
    return "Fixture data of TARVEN-ZOL.\nThis folder is written at build time.\n";
}

std::string fixture_base_hello(void)
{
    return "Hello from the hog archive.\n";
}

std::string fixture_base_lines(void)
{
    return "first line\r\nsecond line\r\nlast line without newline";
}

void fixture_write_base(const std::string &data_dir)
{
    write_file(data_dir + "/" + FIXTURE_MSN, mission_text(fixture_mission()));
    hog_write(data_dir + "/" + FIXTURE_HOG,
              {hog_text_member("HELLO.TXT", fixture_base_hello()), hog_text_member("lines.txt", fixture_base_lines())});
    write_file(data_dir + "/" + FIXTURE_PACKED, pack_bytes(fixture_base_table()));
    write_file(data_dir + "/" + FIXTURE_PLAIN, fixture_base_notes());
}
