// Writes the seed corpus of every fuzz target, "<out>/<target>/<name>",
// from the test data writers and the fixture data set.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>
#include <zlib.h>

#include "engine/base/builtin_catalog.h"
#include "engine/game/config.h"
#include "engine/game/gameseq.h"
#include "engine/game/player.h"
#include "engine/game/playsave.h"
#include "engine/game/state.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/ui/kconfig_lines.h"
#include "tests/fuzz/fuzz_models.h"
#include "tests/support/setups/fixture_game.h"
#include "tests/support/setups/slot_files.h"
#include "tests/support/writers/acm_writer.h"
#include "tests/support/writers/m1v_writer.h"
#include "tests/support/writers/mve_writer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/trig_writer.h"
#include "tests/support/writers/demo_writer.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/febgnd_writer.h"
#include "tests/support/writers/fixture_base.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/hog_writer.h"
#include "tests/support/writers/iff_writer.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/writers/music_writer.h"
#include "tests/support/writers/packer.h"
#include "tests/support/writers/polymodel_writer.h"
#include "tests/support/writers/pom_writer.h"
#include "tests/support/writers/screen_writers.h"
#include "tests/support/writers/script_writer.h"
#include "tests/support/writers/stock_writer.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/writers/text_writer.h"
#include "tests/support/writers/tools_support.h"

#include "engine/base/lebytes.h"
#include "engine/frontend/saverec.h"
#include "engine/saves/levelfile.h"
#include "engine/saves/levelstore.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

namespace fs = std::filesystem;

// Builds the starting inputs of the fuzz targets and writes each one as a file below Out. main
// sets Out, empties that folder and calls the seed functions one after another. Each function
// makes its bytes with the test writers, reads them from the fixture or source folders, or lets
// the engine's own save code produce them, and hands them to seed. Valid inputs often stand beside
// cut or damaged ones of the same format. The engine code works on global game state that stays
// set from one function to the next, so the order of the calls in main matters.
static fs::path Out;

// The target and the name become the path, so two seeds of one target need different names. Out
// must be set before the first call.
static void seed(const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes)
{
    write_file((Out / target / name).string(), bytes);
}

// Takes the text by its length, so zero bytes inside a std::string are kept; the commit record
// seeds need that. A bare literal with a zero in it would end there, because it is turned into a
// std::string first.
static void seed(const std::string &target, const std::string &name, const std::string &text)
{
    seed(target, name, std::vector<uint8_t>(text.begin(), text.end()));
}

static std::vector<uint8_t> bytes_of(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The first vector comes by value and grows as a copy, so the caller's own vector stays as it was.
static std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Raw deflate (no zlib header) at a level and strategy.
static std::vector<uint8_t> deflate_raw(const std::vector<uint8_t> &data, int level, int strategy)
{
    z_stream z;
    // deflateInit2 reads the allocator fields; zeros select zlib's own allocator.
    std::memset(&z, 0, sizeof z);
    // Negative window bits, -15, give a 32 KB window and a bare deflate stream. gzip_of and the
    // ZIP member put their own headers around it, so a zlib header here would spoil both. If the
    // set-up fails, the result is an empty vector.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        return {};
    // deflateBound gives the largest size the packed data can take, so the one call with Z_FINISH
    // has room to end the stream.
    std::vector<uint8_t> out(deflateBound(&z, (uLong)data.size()) + 16);
    z.next_in = const_cast<Bytef *>(data.data());
    z.avail_in = (uInt)data.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes really written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A small picture of w x h pixels of a pattern.
static std::vector<uint8_t> pattern(int w, int h)
{
    // Pixels lie row by row with no padding. Those where x / 3 + y divides by 5 get 255, which
    // makes runs of three: x = 0 to 2 and 15 to 17 in row 0. The rest stay below 200, so 255
    // occurs only in the runs; x = 4, y = 1 gives (28 + 3) % 200 = 31.
    std::vector<uint8_t> px((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px[(size_t)y * w + x] = (uint8_t)((x / 3 + y) % 5 == 0 ? 255 : (x * 7 + y * 3) % 200);
    return px;
}

static void packed_seeds()
{
    seed("packed", "table", pack_bytes(fixture_base_table()));
    seed("packed", "literals", pack_literals(bytes_of(fixture_base_notes())));
    seed("packed", "level", pack_bytes(fixture_level_bytes()));
}

static void hog_seeds()
{
    seed("hog", "fixture",
         hog_build(
             {hog_text_member("HELLO.TXT", fixture_base_hello()), hog_text_member("lines.txt", fixture_base_lines())}));
    HogMember cut = hog_text_member("cut.txt", "a member that runs past the end\n");
    // The size is raised after the member is made, so it claims 4000 bytes for one short line. The
    // member stands last in the list, so no later member follows that could fill the claim.
    cut.size = 4000;
    seed("hog", "cut", hog_build({hog_text_member("a", "x\r\ny\n"), cut}));
    // Just the three letters, with no member after them.
    seed("hog", "empty", std::string("KVF"));
}

static void table_seeds()
{
    seed("tables", "level", table_file_bytes(FIXTURE_EGG, fixture_level_table_text(), 0, 0));
    seed("tables", "items", table_file_bytes(FIXTURE_EGG, guarded_item_lines(), 0, 0));
    seed("tables", "player", table_file_bytes(FIXTURE_EGG, fixture_player_table_text(), 0, 0));
}

static void egg_seeds()
{
    // The fixture writer fills a folder instead of returning bytes, so the file takes a detour
    // through a temporary folder in Out. It is removed afterwards, because each folder in Out
    // counts as a target.
    fs::path tmp = Out / "tmp-egg";
    egg_write_fixture(tmp.string());
    seed("egg", "fixture", read_file((tmp / FIXTURE_EGG).string()));
    fs::remove_all(tmp);

    std::vector<uint8_t> px = pattern(8, 6);
    EggWriter small;
    // The same picture goes in twice, once as plain pixels and once as a run-length block.
    small.bitmap("plain", 8, 6, px).bitmap("packed", 8, 6, gr_rle_block(px.data(), 8, 6), true);
    small.sound("acm", egg_acm_stream(100, 1, 22050));
    small.model(egg_jointed_spec("arm.pof", 2));
    seed("egg", "small", small.build());
    EggWriter old;
    // Differs from the small egg in its sound_header value and in a sound of 40 raw bytes where
    // the other holds an ACM stream.
    old.sound_header = 20;
    old.sound("raw", std::vector<uint8_t>(40, 0x80)).model(egg_cube_spec("cube.pof", F1_0));
    seed("egg", "old-sounds", old.build());
}

// ACM streams after the byte that sets the source's and the reads' sizes.
// Movies: a small one of every encoding with compressed sound, each sound
// format, a damaged palette and short block data; MPEG-1 flat pictures.
static void movie_seeds()
{
    seed("mve", "all-encodings", mve_test_movie(4, 3, 6, 5));
    // Each pair is passed to sound_setup and also names the seed, so {1, 4} becomes "sound-1-4".
    const uint16_t formats[][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}};
    for (const auto &f : formats) {
        // A new writer for each format makes each movie complete in itself: set-up, a block of
        // sound, a stretch of silence, then one picture and the end.
        MveWriter w;
        w.timer(1000, 8).sound_setup(f[0], f[1], 11025).end_chunk();
        w.sound(1, 64, std::vector<uint8_t>(40, 0x93)).silence(1, 16).end_chunk();
        w.video_setup(1, 1).palette(0, {63, 0, 0}).map({14}).picture(0, {1}).show().end().end_chunk();
        seed("mve", "sound-" + std::to_string(f[0]) + "-" + std::to_string(f[1]), w.out);
    }
    MveWriter short_data;
    // Four blocks of different encodings share 70 bytes, so the data runs out before the last of
    // them is filled.
    short_data.video_setup(2, 2).map({11, 9, 10, 8}).picture(0, std::vector<uint8_t>(70, 0x35)).show().end_chunk();
    seed("mve", "short-block-data", short_data.out);
    seed("mpeg", "flat", m1v_flat(32, 16, {{20, 30, 40}, {200, 100, 50}}));
}

static void acm_seeds()
{
    auto put = [](const std::string &name, uint8_t sizes, const std::vector<uint8_t> &file) {
        // The sizes byte, then the file.
        std::vector<uint8_t> in(1 + file.size(), sizes);
        // The vector was filled with the sizes byte throughout. The copy replaces all but the
        // first one, which stays in front of the file.
        std::copy(file.begin(), file.end(), in.begin() + 1);
        seed("acm", name, in);
    };
    std::vector<int16_t> tone(600);
    // A sawtooth from -400 to 400 in steps of 53: i = 15 gives 795 - 400 = 395, and i = 16 wraps
    // to 848 - 801 = 47, so -353.
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = (int16_t)((int)(i * 53 % 801) - 400);
    put("levels0", 0xFF, acm_encode(tone, 1, 22050, 16));
    put("levels0-code12", 0x10, acm_encode(tone, 2, 22050, 7, 12));
    struct shape {
        const char *name;
        int levels, rows, channels, blocks;
    } shapes[] = {{"levels2", 2, 16, 1, 4}, {"levels3-stereo", 3, 9, 2, 3}, {"levels7", 7, 2, 1, 2}};
    for (const shape &sh : shapes) {
        acm_coding c;
        // The coding must have the same levels and rows as the coefficients below, since those fix
        // how many values make up a block.
        c.levels = sh.levels;
        c.rows = sh.rows;
        std::vector<int32_t> v = acm_values_of(acm_test_coefficients(sh.blocks, sh.levels, sh.rows, 5), sh.levels,
                                               sh.rows);
        // The count passed is three below the number of values, so it ends inside the last block
        // and not on its edge.
        put(sh.name, 0x31, acm_encode_values(v, sh.channels, 11025, c, (int32_t)v.size() - 3));
    }
}

// DISCO.JRG tables, and Ogg pages for the Vorbis open (no encoder here:
// a capture page and a page of a vorbis identification header).
static void music_seeds()
{
    seed("disco", "fixture", disco_jrg({"Forest.acm", "", "", "TRACK03.ACM"}));
    seed("disco", "long-names", disco_jrg(std::vector<std::string>(40, std::string(20, 'x'))));
    ByteWriter page;
    // An Ogg page header in file order: the capture pattern, version 0, the flag for a first page,
    // the position, serial number 1, page number 0, checksum 0 and a table of one segment. Its 30
    // is the length of the packet added next: 1 + 6 + 4 + 1 + 4 + 4 + 4 + 4 + 1 + 1. A change to
    // the packet has to change it too.
    page.str("OggS").u8(0).u8(2).zeros(8).u32(1).u32(0).u32(0).u8(1).u8(30);
    page.u8(1).str("vorbis").u32(0).u8(2).u32(44100).u32(0).u32(128000).u32(0).u8(0xB8).u8(1);
    seed("ogg", "identification-page", page.b);
    seed("ogg", "capture-only", bytes_of("OggS"));
    seed("whammo", "three-loops", whammo_jrg({{0, 12}, {12, 20}, {32, 32}}));
    std::vector<uint8_t> cut = whammo_jrg({{0, 12}});
    // Leaves the table five bytes short of what the writer made.
    cut.resize(cut.size() - 5);
    seed("whammo", "cut", cut);
    // The second loop has length 0. The whammo target traps on a length below 1 in a table that
    // was taken, so the reader has to turn this one down.
    seed("whammo", "zero-length", whammo_jrg({{0, 12}, {12, 0}}));
    seed("wrp_music", "fixture", std::string("0,0 -2,101 3\n0,1 -2,233 1\n"));
    // Works around the limits that the wrp_music target checks: segment 899 is the last and 900
    // one too many, 198 ends the music range, and 299 is one above the ambient range. Other lines
    // have a part missing, belong to level 1 or use negative numbers.
    seed("wrp_music", "mixed",
         std::string("0,899 -2,198 9\n0,900 -2,101 1\n1,2 -2,105\n0,3 -1,205 2\r\n"
                     "0,4 -2,299\n0,5 -2,200 300\n-1,-1 -2,101\n"));
    seed("songs", "fixture", std::string("; CD track and value of each song\n2 0\n3 1\n4 0\n"));
    // Has a number of 200 digits, then 4294967295, which is too large for a signed 32-bit value,
    // and -2147483648, the smallest such value.
    seed("songs", "long-lines", std::string(200, '7') + " 4294967295\n;" + std::string(90, 'x') + "\n-2147483648 1\n");
}

static void model_seeds()
{
    // The input is the model's record followed directly by its data.
    for (const egg_model_spec &s : {egg_cube_spec("cube.pof", F1_0), egg_jointed_spec("arm.pof", 3)})
        seed("model", s.name, cat(s.record(0), s.data()));
}

static void pom_seeds()
{
    egg_model_spec m = fuzz_pom_model();
    pom_file_spec p;
    // The checksum is taken from the reference model and not from the cube code stored below. It
    // ties the file to the model it belongs to, so with another checksum or model count the two
    // would no longer match.
    p.crc = pom_reference_crc(m.data(), m.code.size(), m.n_models);
    p.n_models = m.n_models;
    p.code = pm_cube_model(2 * F1_0, 0);
    p.sm_data = {0};
    seed("pom", "cube", pom_file_bytes(p));
}

static void palette_seeds()
{
    uint8_t pal[768], fade[34 * 256];
    // Fills both arrays: 256 colours of 3 bytes each, and 34 fade tables of 256 entries.
    gr_palette_make(pal, fade);
    seed("palette", "fixture", gr_palette_file(pal, fade));
    std::vector<uint8_t> random = gr_palette_random(7);
    // Only the colours are random; the fade tables are still those of the first palette.
    seed("palette", "random", gr_palette_file(random.data(), fade));
}

static void level_seeds()
{
    seed("level", "fixture", fixture_level_bytes());
    seed("level", "test-level", lw_build(lw_test_level()));
    lw_level row = lw_cube_row(2);
    row.game_version = 40;
    seed("level", "cube-row-40", lw_build(row));
    // The level start: levels whose creatures and models the town's tables
    // know; in one the scenery and a creature stand in the first view.
    seed("levelstart", "fixture", fixture_level_bytes());
    seed("levelstart", "test-level", lw_build(lw_test_level()));
    lw_level in_view = lw_fixture_level();
    for (lw_object &o : in_view.objects)
        if (o.type == OBJ_DRESSING || o.type == OBJ_ROBOT) {
            // Puts the object into segment 0 at half its old x, with y = -7 and z = 16 in 16.16
            // fixed point. last_pos takes the same value, so the object does not seem to have
            // moved since the frame before. Objects moved this way still differ in x.
            o.segnum = 0;
            o.pos = o.last_pos = fix_vector{o.pos.x / 2, -7 << 16, 16 << 16};
        }
    seed("levelstart", "in-view", lw_build(in_view));
    lw_level opening = lw_fixture_level(); // its door opens as the level starts
    // Walls 0 and 1 get the same state in one go, so they agree when the level starts.
    opening.walls[0].state = opening.walls[1].state = 1;
    seed("levelstart", "door-opening", lw_build(opening));
    seed("levelstart", "doors", lw_build(lw_doors_level()));
    // The ids are folded into the range 0 to 4, so id 7 becomes 2. Without this the level could
    // name creatures that the town's tables lack.
    lw_level robots = lw_robots_level();
    for (lw_object &o : robots.objects)
        if (o.type == OBJ_ROBOT)
            o.id = (uint8_t)(o.id % 5); // the town has five creature types
    seed("levelstart", "robots", lw_build(robots));
}

static void font_seeds()
{
    const char *names[] = {"mono", "color", "prop", "kerned", "color-prop"};
    // k picks both the font kind and the name, so names must list the kinds in the order of the
    // enum, which has to start at 0.
    for (int k = GR_FONT_MONO; k <= GR_FONT_COLOR_PROP; k++) {
        gr_test_font f = gr_font_make((gr_font_kind)k);
        // Fewer characters keep the seeds small.
        f.maxchar = 'z';
        // Both ends of the character range count, hence the + 1. The glyph list must be as long as
        // the range says.
        f.glyphs.resize((size_t)(f.maxchar - f.minchar + 1));
        // A font without a width list keeps it empty; otherwise there has to be one width for each
        // glyph left.
        if (!f.widths.empty())
            f.widths.resize(f.glyphs.size());
        // The first two bytes of a kerning entry are compared with the glyph count, so they are
        // glyph positions and not character codes. Entries that name a dropped glyph are left out,
        // or they would point past the shortened list.
        std::vector<std::array<uint8_t, 3>> kern;
        for (const auto &k3 : f.kern)
            if (k3[0] < f.glyphs.size() && k3[1] < f.glyphs.size())
                kern.push_back(k3);
        f.kern = kern;
        seed("font", names[k], gr_font_file(f));
    }
}

static void picture_seeds()
{
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    std::vector<uint8_t> px = pattern(9, 5);
    seed("pcx", "plain", gr_pcx_file(9, 5, px.data(), pal));
    gr_pcx_options opt;
    // The picture is still 9 x 5 but does not begin at 0,0. A PCX header holds corners, so the
    // width comes from their difference and not from the right edge alone.
    opt.xmin = 3;
    opt.ymin = 2;
    opt.palette = false;
    seed("pcx", "offset-no-palette", gr_pcx_file(9, 5, px.data(), pal, opt));

    // CMAP colours run to 255 while the palette's run to 63, so each part is multiplied by 4: 63
    // becomes 252.
    std::vector<uint8_t> cmap(768);
    for (int i = 0; i < 768; i++)
        cmap[i] = (uint8_t)(pal[i] * 4);
    IffImage pbm;
    pbm.w = 9;
    pbm.h = 5;
    pbm.pixels = px;
    pbm.cmap = cmap;
    seed("iff", "pbm", iff_write(pbm));
    // Starts as a copy of the first picture, so size, pixels and colours are the same and only the
    // fields set below differ.
    IffImage ilbm = pbm;
    ilbm.form = "ILBM";
    // In ILBM, masking 2 means one transparent colour. It is 255 here, which the pattern uses for
    // its runs, so the picture really has transparent pixels.
    ilbm.masking = 2;
    ilbm.transparent = 255;
    seed("iff", "ilbm", iff_write(ilbm));
    ilbm.compression = 0;
    // Masking 1 adds a mask plane to the picture planes, which a reader has to step over in each
    // row.
    ilbm.masking = 1;
    // Five planes can hold only the colours 0 to 31, so the pixels are cut to their low five bits
    // below; 255 becomes 31.
    ilbm.planes = 5;
    for (uint8_t &p : ilbm.pixels)
        p &= 31;
    seed("iff", "ilbm-plain-mask", iff_write(ilbm));

    // A tiny picture of 5 x 3 and a square one of 64 x 64.
    for (int w : {5, 64}) {
        int h = w == 64 ? 64 : 3;
        std::vector<uint8_t> p = pattern(w, h);
        for (size_t i = 0; i < p.size(); i += 7)
            p[i] = 0xE5; // pixels of run codes need a run of one
        // Four bytes of parameters stand before the block. Width and height are stored less one,
        // so a byte covers 1 to 256; for the 64 x 64 picture the bytes are 63, 63, 1 and 62.
        std::vector<uint8_t> in = {(uint8_t)(w - 1), (uint8_t)(h - 1), 1, (uint8_t)(w - 2)};
        seed("rle", "block-" + std::to_string(w), cat(in, gr_rle_block(p.data(), w, h)));
    }
}

static void language_seeds()
{
    // The entries cover an empty English text, a plural form, a placeholder, alternatives by sex,
    // UTF-8 letters and printf marks. The doubled backslashes leave \x41 and \n in the catalog as
    // written, so that its reader has to resolve them.
    std::string cat_text = "# test catalog\n" + catalog_entry_text("port.menu.1", "New game", "Nueva partida") +
                           catalog_entry_text("tbl.sword", "Sword", "Espada", "f", "Espadas") +
                           catalog_entry_text("tex.12", "", "Te\\x41sto\\n{sex:listo|lista}", "m") +
                           catalog_entry_text("gab.hello", "Hello {name}",
                                              "Hola {name}, {sex:se\xC3\xB1or|se\xC3\xB1ora}") +
                           catalog_entry_text("port.fmt", "%d of %s", "%d de %s");
    seed("catalog", "entries", cat_text);
    seed("catalog", "builtin", std::string(Zol_builtin_catalog, Zol_builtin_catalog_size));

    // The second cue ends at 3723004 ms, which is 01:02:03,004, so hours, minutes, seconds and
    // milliseconds are all in use.
    seed("subtitles", "two",
         srt_cue(1, srt_timing(0, 1500), {"Hola", "{sex:amigo|amiga}"}) +
             srt_cue(2, srt_timing(1600, 3723004), {"Adi\xC3\xB3s"}, false));
    // Has a byte order mark, CRLF line ends, a point in place of the comma in one time, and a cue
    // whose timing cannot be read. The literal is split after \xBF because the digit 1 behind it
    // would be taken as part of the hex escape.
    seed("subtitles", "bom-crlf",
         "\xEF\xBB\xBF"
         "1\r\n00:00:01.500 --> 00:00:02,000\r\nUno\r\n\r\n"
         "2\r\nbad timing\r\nskipped\r\n\r\n");
}

// A save's commit record and its folder: the record, a zero byte, then each
// file as a name line, one byte of length and its bytes.
static void commit_record_seeds()
{
    // The length is a single byte, so contents may have at most 255 bytes. For example,
    // file("SG3.SG", "record") gives the name, a newline, the byte 6 and the six letters.
    auto file = [](const std::string &name, const std::string &bytes) {
        return name + "\n" + std::string(1, (char)bytes.size()) + bytes;
    };
    const std::string head = "TARVEN-ZOL file set 2\n", table = "new table", level = "new level";
    // The line is made from the new contents as well as the name, so the same strings must be used
    // for the .tmp files below if record and files are to agree.
    auto put = [](const std::string &name, const std::string &bytes) {
        return record_put_line(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    const std::string record = head + put("SAVE/SG4.LS", table) + put("SAVE/SG4_0.LVL", level) +
                               put("SG3.SG", "record") + "drop SAVE/SG4_1.LVL\nend\n";
    // The folder as it was before the save: each file that the record puts or drops is there with
    // its old contents.
    const std::string older = file("SAVE/SG4.LS", "old") + file("SAVE/SG4_0.LVL", "old level") +
                              file("SAVE/SG4_1.LVL", "old second") + file("SG3.SG", "old record");
    // All new files wait under their .tmp names and none has been renamed. The zero is added as
    // std::string(1, '\0'), since a literal "\0" would add nothing.
    seed("commitrecord", "beside",
         record + std::string(1, '\0') + older + file("SAVE/SG4.LS.tmp", table) + file("SAVE/SG4_0.LVL.tmp", level) +
             file("SG3.SG.tmp", "record"));
    // The state after the first of three renames: the table has its new contents under its final
    // name, listed after the old one, while the level and the record still wait as .tmp.
    seed("commitrecord", "half-renamed",
         record + std::string(1, '\0') + older + file("SAVE/SG4.LS", table) + file("SAVE/SG4_0.LVL.tmp", level) +
             file("SG3.SG.tmp", "record"));
    // The record names three new files but only the table's .tmp is there, so the save cannot be
    // completed from the folder.
    seed("commitrecord", "tmp-gone", record + std::string(1, '\0') + older + file("SAVE/SG4.LS.tmp", table));
    // The put lines of set version 1 carry a name alone, with nothing about the contents.
    seed("commitrecord", "first-version",
         "TARVEN-ZOL file set 1\nput SAVE/SG4.LS\ndrop SAVE/SG4_1.LVL\nend\n" + std::string(1, '\0') + older +
             file("SAVE/SG4.LS.tmp", table));
    // The names lead up out of the folder, to the files of another slot and to an absolute path.
    seed("commitrecord", "outside",
         head + put("../SG4.LS", table) + put("SAVE/SG5.LS", table) + "drop /SG4.LS\nend\n" + std::string(1, '\0') +
             older + file("SAVE/SG5.LS.tmp", table));
}

// The window tools' files: the settings files, launcher.cfg, the catalog
// and the release check's answer.
static void tools_window_seeds()
{
    // The tools_settings target cuts the text at the "---" line: the part before it becomes
    // default.cfg, the rest tarven.cfg. Language stands in both, and twice in the second.
    seed("tools_settings", "both",
         "Language=es\nRenderScale=2\n---\nKeyForward=17\nImprovedPathfinding=0\n"
         "Shader=9\nLanguage=en\nLanguage=es\n");
    // With no "---" line the whole text is the user's file and default.cfg is written empty. One
    // key is 400 characters long.
    seed("tools_settings", "user", "GpuRenderer=0\r\n" + std::string(400, 'x') + "=1\nSetupLanguage=es\n");
    seed("launchercfg", "state",
         "CheckUpdates=1\nLastCheck=1700000000\nLatest=1.2\nLatestPage=https://example.test/\n");
    // LastCheck does not fit in 64 bits, and the version text is 90 characters long.
    seed("launchercfg", "odd",
         "CheckUpdates=0\r\nLastCheck=-99999999999999999999\nLatest=" + std::string(90, 'v') + "\n");
    seed("tools_catalog", "entries",
         "# c\nid: port.a\nen: Open\ntr: Abrir\n\nid: port.b\nen: A\\x41\\xe9\\n\ntr: B\\t\n");
    seed("tools_catalog", "builtin", std::string(Zol_builtin_catalog, Zol_builtin_catalog_size));
    seed("checkoutput", "release", "INSTALLED 1.0\nRELEASE 1.2 https://example.test/1.2\nINFO x\n");
    seed("checkoutput", "noupdate", "INSTALLED 1.0\r\nNOUPDATE\r\n");
}

// The PNG loader of the language and interface pictures.
static void png_seeds()
{
    std::vector<uint8_t> rgba;
    // Gives 24 pixels of four channels. The values wrap at 256: the last one is 253 + 210 = 463,
    // stored as 207.
    for (int i = 0; i < 6 * 4; i++)
        for (int c = 0; c < 4; c++)
            rgba.push_back((uint8_t)(i * 11 + c * 70));
    seed("png", "rgba", png_bytes(6, 4, rgba));
    seed("png", "solid", png_bytes(16, 1, rgba_fill(16, 1, 200, 10, 10, 255)));
}

// The index of a high-detail texture set.
static void hdindex_seeds()
{
    seed("hdindex", "plain", std::string("wall01 64 64\ndoor#1 64 64 soft\nsign 32 16\n"));
    // A line without sizes, an empty line and one with a single size stand among good ones, all
    // ending in CRLF.
    seed("hdindex", "crlf-short", std::string("a 8 8\r\nno sizes\r\n\r\nb 16\r\nc 4 4 hard\r\n"));
    // 300 entries whose widths go round through 8, 16, 32 and 64.
    std::string many;
    for (int i = 0; i < 300; i++)
        many += "tex" + std::to_string(i) + " " + std::to_string(8 << (i % 4)) + " 64\n";
    seed("hdindex", "many", many);
    seed("hdindex", "long-line", std::string(250, 'x') + " 64 64\n" + "wall01 64 64\n");
}

// The installed cheat file and a damaged one.
static void fescript_seeds()
{
    // Mixes good commands with ones that have bad values: a button that does not exist, a hold of
    // -1, a wait of 0, a shot without a name and an unknown command. The text line holds UTF-8
    // characters of two and three bytes.
    seed("fescript", "tour",
         std::string("# every command\nmove 10 20\nclick 5 6\nrclick 1 2\npress 3 4\nrelease\nkey ctrl-s\nkey ESC\n"
                     "key ?\ntext Ab\t\xc3\xa9\xe2\x82\xac!\nhold up 3\nhold left -1\ngamekeys\nwait 3\nwait 0\n"
                     "padbutton a 1\npadbutton nope 1\npadaxis lx -32768\nwheel -2\nrel 3 -4\nwinmove 1.5 2.5\n"
                     "winclick 3 4\nmapstate\nviewstate\npresentstate\nmousestate\nshot a.ppm\nshot\nunknown 1 2\n"
                     "quit\n"));
    // Both numbers are beyond 64 bits, and the second line is 450 characters long with no known
    // command.
    seed("fescript", "long", "wait 99999999999999999999 -99999999999999999999\r\n" + std::string(450, 't') + "\n");
}

static void cheatkeys_seeds()
{
    seed("cheatkeys", "installed", read_file(TARVEN_SOURCE_DIR "/engine/game/cheatkeys.txt"));
    seed("cheatkeys", "short", std::string("enable 01 02\nscrambled a7\n"));
}

static void text_seeds()
{
    std::vector<std::string> lines;
    // The texts are escaped once, and the same lines then go into both forms, the plain and the
    // scrambled one.
    for (const std::string &t : fixture_engine_texts())
        lines.push_back(text_escape(t));
    seed("text", "zole-tex", text_file_bytes(lines, true));
    seed("text", "quendar-txb", text_scrambled_bytes(lines, 3, 0x5A));
    // Only two lines, far fewer than the list the engine expects.
    seed("text", "short", text_file_bytes({"one", "two\\tthree"}));
}

static void config_seeds()
{
    // WriteConfigFile writes quendar.cfg into the working folder, so the program moves into a
    // temporary folder for the call and back again afterwards.
    fs::path tmp = Out / "tmp-config";
    fs::create_directories(tmp);
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(tmp.c_str()) != 0)
        return;
    // The names go into global arrays of fixed size; snprintf cuts them to fit and ends them with
    // a zero.
    std::snprintf(config_last_player, sizeof config_last_player, "PLAYER");
    std::snprintf(config_last_mission, sizeof config_last_mission, "ZOL");
    WriteConfigFile();
    std::vector<uint8_t> written = read_file("quendar.cfg");
    if (chdir(old) != 0)
        return;
    // This has to wait until the old working folder is back. With a relative seed folder on the
    // command line, tmp and Out would otherwise point to a place below the temporary folder.
    fs::remove_all(tmp);
    seed("config", "written", written);
    // Has blanks around a key, a list that is too long and one that is too short, a value with a
    // second equals sign and a line with no key.
    seed("config", "odd", "  DigiVolume = 12\nDetailLevel=5,1,2,3,4,5,6\nJoystickMin=1,2\nLastPlayer=A=B\n=x\n");
}

// A player file as written and the head of a version 5 file.
static void playerfile_seeds()
{
    // Adds a second mission to the list of levels reached. These globals stay set, so the file
    // made by playerfile_apply_seeds holds this entry too.
    n_highest_levels = 2;
    std::snprintf(highest_levels[1].shortname, sizeof highest_levels[1].shortname, "OTHER");
    highest_levels[1].level_num = 4;
    // A call without a buffer returns only the size; the second call writes the bytes.
    std::vector<uint8_t> out((size_t)player_file_bytes(nullptr, 0));
    player_file_bytes(out.data(), (int)out.size());
    seed("playerfile", "written", out);
    // Keeps the first 20 bytes of the new file and turns them into an old head. The version stands
    // at byte 4 and a 32-bit value at byte 8, the same layout that old_player_file writes.
    std::vector<uint8_t> v5(out.begin(), out.begin() + 20);
    v5[4] = 5;
    v5[8] = 7;
    // Fills up with zeros to 20 + 1740 + 140 + 352 = 2252 bytes, so everything after the head is
    // empty.
    v5.resize(20 + 1740 + 4 * 35 + 352);
    seed("playerfile", "version5", v5);
}

// A version 4 player file: two old games between levels, the first going
// on at level 2, the second at level 99 (past the mission).
static std::vector<uint8_t> old_player_file(void)
{
    ByteWriter w;
    w.str("RLPQ").u16(4).u16(16).i32(3).i32(1).i32(1);
    for (int slot = 0; slot < N_SAVE_SLOTS; slot++) {
        // Slot 0 goes on at level 2 and slot 3 at level 99; a 0 marks the slot as empty.
        int next = slot == 0 ? 2 : slot == 3 ? 99 : 0;
        if (!next) {
            // An empty slot must take as many bytes as a used one, which is 26 for the name,
            // PLAYER_DISK_SIZE, and 32 for the eight numbers. Otherwise all later slots would be
            // read from the wrong place.
            w.zeros(174);
            continue;
        }
        // The braces set every field to zero, so the bytes on disk do not depend on what was on
        // the stack.
        player p{};
        p.level = 1;
        p.lives = 3;
        uint8_t disk[PLAYER_DISK_SIZE];
        player_to_disk(&p, disk);
        w.fixed_str(slot == 0 ? "GOOD GAME" : "PAST THE END", 26).bytes(disk, sizeof disk);
        w.i32(1).i32(0).i32(0).i32(0).i32(320).i32(200).i32(next).i32(1);
    }
    w.zeros(4 * 25 + 350).u8(0).u8(8);
    return w.b;
}

static void playerfile_apply_seeds()
{
    std::vector<uint8_t> out((size_t)player_file_bytes(nullptr, 0));
    player_file_bytes(out.data(), (int)out.size());
    seed("playerfile_apply", "written", out);
    seed("playerfile_apply", "version4-games", old_player_file());
}

// A saved game of an empty mine of 20 segments in a level, and between levels.
static void savegame_seeds()
{
    // Both globals hold the last index in use and not a count: 19 means 20 segments, and -1 means
    // no objects at all.
    Highest_segment_index = 19;
    Highest_object_index = -1;
    seed("savegame", "in-level", state_bytes("in level", 0, nullptr));
    seed("savegame", "between", state_bytes("between", 1, nullptr));
}

// Level states of the test level in both forms, level tables and
// save-game records with and without their save lists.
static void state_seeds()
{
    // Loads the level into the engine's globals, from which the calls below and
    // Highest_segment_index are taken. The images are cleared next, so nothing of an earlier level
    // gets into the file.
    play_load(lw_test_level(), 0);
    zolstate_clear_images();
    std::vector<uint8_t> lvl;
    zolstate_build_level_file(lvl);
    seed("levelstate", "qgss", lvl);
    // The old form is put together by hand: a head of 36 bytes with the tag, seven numbers at
    // bytes 4 to 31 and a count of 1 at byte 32.
    std::vector<uint8_t> old(36, 0);
    std::memcpy(old.data(), "TVLS", 4);
    const int32_t head[7] = {1, 484, 24, 16, 88, 72, Highest_segment_index + 1};
    for (int k = 0; k < 7; k++)
        write_i32le(&old[4 + 4 * k], head[k]);
    write_i32le(&old[32], 1);
    // Skips the first 12 bytes of the new form and takes one object record of 479 bytes. The 5
    // zeros after it bring the record to 484, the size given in the head.
    old.insert(old.end(), lvl.begin() + 12, lvl.begin() + 12 + 479);
    old.insert(old.end(), 5, 0);
    old.insert(old.end(), 4, 0);
    old.insert(old.end(), 4, 0);
    seed("levelstate", "tvls", old);

    level_table_entry t[LS_LEVELS];
    // The three remainders go round at different speeds, so neighbouring entries differ. Entry 3
    // becomes {1, true, 2}, and the last field runs from -1 to 2.
    for (int i = 0; i < LS_LEVELS; i++)
        t[i] = level_table_entry{i % 2, i % 3 == 0, i % 4 - 1};
    std::vector<uint8_t> table(LS_TABLE_BYTES);
    zolstate_format_table(t, table.data());
    seed("leveltable", "mixed", table);
    uint8_t lists[LS_SAVE_LISTS_MAX];
    // The call returns the number of bytes written; only those are stored, not the whole buffer.
    int n = zolstate_write_save_lists(lists, sizeof lists);
    seed("leveltable", "lists", std::vector<uint8_t>(lists, lists + n));

    // One buffer of the largest record size serves both records, and each seed keeps just the
    // length that its call returned.
    std::vector<uint8_t> rec(SG_MAX);
    int town = zolfe_build_save(rec.data(), "Town", 1);
    seed("saverecord", "town", std::vector<uint8_t>(rec.begin(), rec.begin() + town));
    int level = zolfe_build_save(rec.data(), "Level", 0);
    seed("saverecord", "level", std::vector<uint8_t>(rec.begin(), rec.begin() + level));
}

// Saved games of the fixture's first level, in the level and between it
// and the second.
static void savegame_restore_seeds()
{
    fixture_game_start();
    seed("savegame_restore", "in-level", state_bytes("in level", 0, nullptr));
    // Between levels the save needs to know where the game goes on, so the next level is set
    // before the state is taken.
    Next_level_num = 2;
    seed("savegame_restore", "between", state_bytes("between", 1, nullptr));
    // In play: a model in view of the player, an explosion riding on a
    // creature and a shot in flight, so that damaged records reach the
    // drawing, the physics and the attachment chains.
    fixture_game_start();
    // The player is object 0, which is also why the searches below begin at 1.
    object &plr = Objects[0];
    for (int i = 1; i <= Highest_object_index; i++) {
        object &o = Objects[i];
        if (o.type != OBJ_DRESSING || o.render_type != RT_POLYOBJ)
            continue;
        // The object is linked into the player's segment and then placed three units straight
        // ahead of the player. Segment and position have to change together, or the object would
        // be listed in a segment it is not in. The break leaves it at the first model found.
        obj_relink(i, plr.segnum);
        vm_vec_scale_add(&o.pos, &plr.pos, &plr.orientation.fvec, 3 * F1_0);
        o.size = F1_0;
        break;
    }
    for (int i = 1; i <= Highest_object_index; i++) {
        object &r = Objects[i];
        if (r.type != OBJ_ROBOT)
            continue;
        // obj_create gives a negative number when it cannot make the object; the seed is then
        // written without the explosion.
        int e = obj_create(OBJ_FIREBALL, 0, r.segnum, &r.pos, nullptr, F1_0, CT_EXPLOSION, MT_NONE, RT_FIREBALL);
        if (e >= 0) {
            Objects[e].lifeleft = 2 * F1_0;
            // With -1 in both times and in the target, the explosion has nothing to spawn and
            // nothing to delete.
            Objects[e].ctype.expl_info.spawn_at = Objects[e].ctype.expl_info.delete_time = -1;
            Objects[e].ctype.expl_info.delete_target = -1;
            obj_attach(&r, &Objects[e]);
        }
        break;
    }
    // The shot starts at the player's own place and direction, then gets a speed of 20 units along
    // the forward vector.
    int w = obj_create(OBJ_WEAPON, 0, plr.segnum, &plr.pos, &plr.orientation, F1_0 / 4, CT_WEAPON, MT_PHYSICS,
                       RT_WEAPON_VCLIP);
    if (w >= 0) {
        object &o = Objects[w];
        o.lifeleft = F1_0;
        vm_vec_copy_scale(&o.mtype.phys_info.velocity, &plr.orientation.fvec, 20 * F1_0);
        o.mtype.phys_info.mass = o.mtype.phys_info.drag = F1_0 / 16;
        // Type, number and signature must describe the same object, here the player. The signature
        // lets the engine see whether slot 0 still holds the object that fired.
        o.ctype.laser_info.parent_type = OBJ_PLAYER;
        o.ctype.laser_info.parent_objnum = 0;
        o.ctype.laser_info.parent_sig = plr.signature;
        o.ctype.laser_info.homing_target = -1;
    }
    seed("savegame_restore", "running", state_bytes("running", 0, nullptr));
}

static void mission_seeds()
{
    seed("mission", "fixture", mission_text(fixture_mission()));
    mission_spec m;
    // The name holds a semicolon, the mark for a comment in these files.
    m.name = "Crlf ; with a comment";
    m.type = "anarchy";
    m.levels = {"A.LVL", "B.LVL", "C.LVL"};
    // The numbers 1 and 3 are the first and the last of the three levels.
    m.secrets = {{"S1.LVL", 1}, {"S2.LVL", 3}};
    m.extra = "hog = extra.hog\nbriefing = b.tex\nending = e.tex\n";
    m.eol = "\r\n";
    seed("mission", "crlf-secrets", mission_text(m));
}

static void controls_seeds()
{
    // Goes back to the default keys first, so the file does not depend on settings left by other
    // functions.
    zol_kconfig_reset();
    fs::path tmp = Out / "tmp-controls.cfg";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return;
    zol_kconfig_cfg_write(f);
    std::fclose(f);
    seed("controls", "written", read_file(tmp.string()));
    fs::remove(tmp);
    // A file of the versions before crouch and climb: attack on both Ctrl
    // keys, hot keys on Q, a gamepad line of 42 actions.
    std::string row0;
    // Each of the 64 places takes two hex digits, so the row is 128 characters long. Only places
    // 18 and 19 are set; ff leaves a place empty.
    for (int i = 0; i < 64; i++)
        row0 += i == 18 ? "1d" : i == 19 ? "9d" : "ff";
    std::string pad42;
    // An action takes four hex digits here, so 42 actions make 168 characters.
    for (int a = 0; a < 42; a++)
        pad42 += a == 17 ? "08ff" : "ffff";
    seed("controls", "old",
         "ControlType=2\nKeyConfig0=" + row0 +
             "\nKeyConfigHot=10ff0304050607080910ffffffffffffffffffff\n"
             "PadConfig=" +
             pad42 + "\nSensitivity=0\n");
    // Has digits that are not hex, key lists that are too short, numbers at odd values and a line
    // with neither key nor value.
    seed("controls", "odd",
         "KeyConfigCrouch=zz\nKeyConfig6=00\nKeyConfig1=12\nPadSpeed=0\nPadDeadZone=9\n=\nShader=2\n");
}

static void tools_seeds()
{
    // The same text is packed four ways, so the seeds differ only in their deflate blocks: level 0
    // stores, Z_FIXED uses the fixed codes, level 9 builds its own codes, and Z_HUFFMAN_ONLY looks
    // for no repeats.
    std::vector<uint8_t> text = tools_text_bytes(3000, 7);
    seed("inflate", "stored", deflate_raw(text, 0, Z_DEFAULT_STRATEGY));
    seed("inflate", "fixed", deflate_raw(text, 6, Z_FIXED));
    seed("inflate", "dynamic", deflate_raw(text, 9, Z_DEFAULT_STRATEGY));
    seed("inflate", "huffman-only", deflate_raw(text, 6, Z_HUFFMAN_ONLY));

    tools_zip_member stored("data/ZOL.MSN", tools_text_bytes(200, 1));
    tools_zip_member deflated("data/notes.txt", text);
    // Method 8 is deflate in a ZIP archive. The member keeps its plain bytes as well, next to the
    // packed ones.
    deflated.method = 8;
    deflated.deflated = deflate_raw(text, 6, Z_DEFAULT_STRATEGY);
    tools_zip_member folder("data/");
    seed("zip", "plain", tools_zip_build({folder, stored, deflated}));
    // With 30 bytes before the archive and a comment of 12 after it, neither the start nor the end
    // of the file lines up with the archive's own records.
    tools_zip_options z64;
    z64.zip64 = true;
    z64.prefix = std::vector<uint8_t>(30, 'P');
    z64.comment_len = 12;
    seed("zip", "zip64", tools_zip_build({stored, deflated}, z64));

    std::vector<tools_iso_entry> files = {{"ZOL.MSN;1", tools_text_bytes(100, 2)},
                                          {"DATA|LEVEL01.BIN;1", tools_text_bytes(2500, 3)}};
    std::vector<uint8_t> iso = tools_iso_build(files);
    // The raw images are made from this same plain one, so all three hold the same files.
    seed("iso", "plain", iso);
    seed("iso", "raw-mode1", tools_iso_to_raw(iso, 1));
    seed("iso", "raw-mode2", tools_iso_to_raw(iso, 2));

    seed("cue", "mode1", "FILE \"ZOL.BIN\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    seed("cue", "mode2",
         "REM a comment\nFILE \"disc image.bin\" BINARY\nTRACK 1 MODE2/2352\nINDEX 1 00:00:00\n"
         "TRACK 2 AUDIO\nINDEX 1 10:00:00\n");
    // The first track is audio, so a reader has to go on to the second one to find data.
    seed("cue", "audio-first", "FILE x.bin BINARY\nTRACK 01 AUDIO\nTRACK 02 MODE1/2048\n");
}

// One ustar header block and the member's data padded to whole blocks.
static void tar_member(std::vector<uint8_t> &out, const std::string &name, char type, const std::string &data,
                       const std::string &prefix = "")
{
    // Starts as zeros, so fields not set below stay empty and short texts end in a zero.
    uint8_t h[512] = {};
    // A name of 100 bytes or more fills the whole field with no ending zero, as ustar allows;
    // anything longer is cut.
    std::memcpy(h, name.data(), std::min<size_t>(name.size(), 100));
    std::snprintf((char *)h + 100, 8, "%07o", 0644);
    std::snprintf((char *)h + 108, 8, "%07o", 0);
    std::snprintf((char *)h + 116, 8, "%07o", 0);
    // Numbers are octal text: eleven digits and a zero fill the 12 bytes, so 7 bytes of data
    // become 00000000007.
    std::snprintf((char *)h + 124, 12, "%011o", (unsigned)data.size());
    std::snprintf((char *)h + 136, 12, "%011o", 0);
    h[156] = (uint8_t)type;
    // The magic word with its zero is followed by the version "00", which has none. The literal is
    // in two parts because \000 would be read as a single escape.
    std::memcpy(h + 257,
                "ustar\0"
                "00",
                8);
    std::memcpy(h + 345, prefix.data(), std::min<size_t>(prefix.size(), 155));
    // The checksum is taken with its own field filled with blanks, so this must come before the
    // sum and after all other fields are set.
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (uint8_t b : h)
        sum += b;
    // Writes six digits and a zero, and the eighth byte keeps its blank, which is the usual form
    // of this field.
    std::snprintf((char *)h + 148, 8, "%06o", sum);
    out.insert(out.end(), h, h + 512);
    out.insert(out.end(), data.begin(), data.end());
    // Rounds up to whole blocks of 512: a header with 7 bytes of data makes 519, which becomes
    // 1024. This works because out holds whole blocks before each call.
    out.resize((out.size() + 511) / 512 * 512);
}

static std::vector<uint8_t> gzip_of(const std::vector<uint8_t> &data)
{
    // The gzip head of ten bytes: the two magic bytes, method 8, no flags, no time, no extra
    // flags, and 3 for Unix.
    std::vector<uint8_t> out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    std::vector<uint8_t> body = deflate_raw(data, 6, Z_DEFAULT_STRATEGY);
    out.insert(out.end(), body.begin(), body.end());
    // Checksum and length are those of the unpacked data and follow the stream with the low byte
    // first.
    uint32_t crc = (uint32_t)crc32(0, data.data(), (uInt)data.size()), n = (uint32_t)data.size();
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(crc >> (8 * i)));
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(n >> (8 * i)));
    return out;
}

static void content_seeds()
{
    // 64 letters that are all hex digits, so the text has the form of a SHA-256 sum.
    std::string sha(64, 'a');
    seed("upd_releases", "list",
         "[{\"tag_name\": \"v1.1\", \"html_url\": \"https://example.org/r/1.1\", \"draft\": false, "
         "\"prerelease\": false, \"published_at\": \"2026-01-01T00:00:00Z\", \"body\": {\"a\": [1, 2.5e3, null]},"
         " \"assets\": [{\"name\": \"tarven-zol-1.1-linux-x86_64.tar.gz\", \"browser_download_url\": "
         "\"https://example.org/d/a.tar.gz\", \"size\": 1234, \"digest\": \"sha256:" +
             sha +
             "\"}]},"
             " {\"tag_name\": \"1.2-rc.1\", \"prerelease\": true, \"assets\": []}]");
    // Among the escapes are a surrogate pair, which makes one character, and a lone first half at
    // the end.
    seed("upd_releases", "escapes", "[{\"tag_name\": \"v1\\\"\\\\\\n\\u00e9\\ud83d\\udc09\\ud800\"}]");
    // 70 arrays inside one another test the depth that the scanner follows.
    seed("upd_releases", "deep", std::string(70, '[') + std::string(70, ']'));

    std::string line = "textures\t2.0\thd\ttextures.zip\t880\t" + sha + "\t0\tUpscaled\n";
    // After a good line come one with an empty title and CRLF, one with too few fields, and one
    // whose name leads up out of the folder.
    seed("manifest", "plain",
         "# packs\n\n" + line + "patch13\t1.3\tdata\tp/patch13.zip\t10\t" + sha +
             "\t5\t\r\nbad\tline\n../x\t1\thd\tx.zip\t1\t" + sha + "\t0\t\n");
    // The last line has a letter where the size belongs and a path leading upwards.
    std::string files = sha + " 5 textures/a.png\n" + sha + " 12 b.txt\r\n" + sha + " x ../c\n";
    seed("pack_lists", "files", files);
    seed("pack_lists", "links", "textures/c.png\ttextures/a.png\n../x\ty\nnotab\n");
    seed("pack_record", "record", "version=2.0\ntarget=hd\ntitle=Upscaled\n" + files);
    // Has a key before any section, a commented key, an indented section and a section header that
    // is not closed.
    seed("content_ini", "ini",
         "top=1\n[content]\n  base_url = https://example.org/c/\n; client_token = x\n"
         "client_header=X-Tarven-Client\n\t[update]\nreleases_url=https://example.org/r\n[broken\n");

    std::vector<uint8_t> tar;
    tar_member(tar, "./", '5', "");
    tar_member(tar, "tarven.txt", '0', "program");
    tar_member(tar, "data/", '5', "");
    // The prefix field is joined in front of the name, so this member is data/readme.txt.
    tar_member(tar, "readme.txt", '0', "read me", "data");
    tar_member(tar, "link", '2', "");
    std::vector<uint8_t> pax;
    // The number at the front counts the whole record, itself and the newline included: 3 + 5 + 18
    // + 1 = 27. The path replaces the name of the member that follows.
    tar_member(pax, "PaxHeader", 'x', "27 path=data/long/name.txt\n");
    tar_member(pax, "short", '0', "long");
    // A tar file ends with two blocks of zeros, 1024 bytes.
    pax.resize(pax.size() + 1024);
    std::vector<uint8_t> plain = tar;
    plain.resize(plain.size() + 1024);
    seed("release_archive", "ustar", gzip_of(plain));
    seed("release_archive", "pax", gzip_of(pax));
}

// Brain files: the smallest accepted size with a few sight bits, one byte
// short of it, and a longer one.
// The index length, the index and the data file of the pictures.
static std::vector<uint8_t> febgnd_input(const std::vector<febgnd_picture> &pics)
{
    std::vector<uint8_t> dat;
    // The call fills dat as well as returning the index, so the two fit together.
    std::vector<uint8_t> jrg = febgnd_index_bytes(pics, &dat);
    ByteWriter w;
    // The length in front tells the target where the index ends and the data begins.
    w.u32((uint32_t)jrg.size()).bytes(jrg).bytes(dat);
    return w.b;
}

static void febgnd_seeds(void)
{
    febgnd_picture small;
    small.width = 5;
    small.height = 3;
    for (int i = 0; i < 15; i++)
        small.pixels.push_back((uint8_t)(i % 4 ? 7 : 9));
    seed("febgnd", "one", febgnd_input({small}));
    // The last of the 24 pictures is made much larger than the others: 128 x 400, so 51200 pixels.
    std::vector<febgnd_picture> sheets(24, small);
    sheets[23].width = 128;
    sheets[23].height = 400;
    sheets[23].pixels.assign(128 * 400, 3);
    seed("febgnd", "icon-sheet", febgnd_input(sheets));
    std::vector<uint8_t> cut = febgnd_input({small});
    // Takes three bytes off the end of the data, while the index still describes the whole
    // picture.
    cut.resize(cut.size() - 3);
    seed("febgnd", "cut", cut);
}

// The front end's pairs as the fixture holds them, and cut short.
static void fe_pair_seeds(void)
{
    const std::string fixture = TARVEN_FIXTURE_DIR "/data/";
    for (const char *name : {"FETXTE", "FESEQ", "FESTREAM", "WERDZ"}) {
        std::vector<uint8_t> jrg = read_file(fixture + name + ".JRG"), dat = read_file(fixture + name + ".DAT");
        ByteWriter w;
        w.u32((uint32_t)jrg.size()).bytes(jrg).bytes(dat);
        std::string target = name;
        // Targets have the file's name in small letters, so WERDZ goes to werdz. The cast is
        // needed because tolower is undefined for negative values.
        for (char &c : target)
            c = (char)std::tolower((unsigned char)c);
        seed(target, "fixture", w.b);
        std::vector<uint8_t> cut = w.b;
        // The length at the front still names the whole index, even when only half of the input is
        // left.
        cut.resize(cut.size() / 2);
        seed(target, "cut", cut);
    }
    seed("zqhof", "fixture", read_file(fixture + "ZQHOF.TXT"));
    // Has CRLF, a bare LF, an empty line and a lone CR, and the last name has no line end.
    seed("zqhof", "mixed", std::string("Ann\r\nBen\n\nCid\rDee"));
    seed("fetxtmap", "installed", read_file(TARVEN_SOURCE_DIR "/engine/frontend/fetxtmap.txt"));
    std::string table;
    // Writes 256 bytes as pairs of hex digits. Entry 37 is 259 % 256 = 3, so "03". As 7 is odd,
    // each byte value turns up exactly once.
    for (int i = 0; i < 256; i++)
        table += "0123456789abcdef"[(i * 7 % 256) >> 4] + std::string(1, "0123456789abcdef"[(i * 7) & 15]) + " ";
    seed("fetxtmap", "table", table);
    seed("fetxtmap", "stored", read_file(fixture + "FETXTE.DAT"));
}

static void brain_seeds(void)
{
    std::vector<uint8_t> full(80000, 0);
    full[0] = 1;
    // The highest bit of the very last byte, number 79999, which the seed that is one byte short
    // loses.
    full[799 * 100 + 99] = 0x80;
    full[123 * 100 + 50] = 0x5A;
    seed("brain", "full", full);
    seed("brain", "short", std::vector<uint8_t>(full.begin(), full.end() - 1));
    std::vector<uint8_t> longer = full;
    longer.resize(80100, 0xFF);
    seed("brain", "longer", longer);
    seed("brain", "empty", std::vector<uint8_t>());
}

// A creature's AI image (44 bytes) and its object record (479 bytes).
static void aiimage_seeds(void)
{
    std::vector<uint8_t> zeros(44 + 479, 0);
    seed("aiimage", "zeros", zeros);
    std::vector<uint8_t> odd = zeros;
    odd[0] = 9;           // an alert level above 5
    odd[3] = 2;           // FOL_PATH
    odd[2] = 1;           // on a script walk
    odd[44 + 418] = 7;    // a target other than the player
    odd[44 + 460] = 2;    // in combat
    odd[44 + 368] = 2;    // WALK
    odd[44 + 370] = 5;    // a frame of it
    odd[44 + 432] = 0xff; // flag word
    seed("aiimage", "odd", odd);
    // 30 bytes end inside the AI image, so no object record follows.
    seed("aiimage", "short", std::vector<uint8_t>(zeros.begin(), zeros.begin() + 30));
    seed("aiimage", "ones", std::vector<uint8_t>(44 + 479, 0xff));
}

// Trigger, trap, message and warp files of the level load.
static void trig_seeds(void)
{
    tw_trigger a, b;
    a.seg = 3, a.trap = 0, a.trig_on = 1, a.message = 0;
    b.seg = 3, b.side = 4, b.mask = 1, b.trig_off = 0, b.trap_off = 0;
    seed("tig", "two", tw_tig({a, b}));
    // The table gives the first trigger of each of the 900 segments, with -1 for none. Segment 3
    // starts at trigger 1, whose next is 1 again, so a walk along the chain would not end by
    // itself.
    std::vector<int16_t> loop(900, -1);
    loop[3] = 1;
    b.next = 1; // a chain that names itself
    seed("tig", "loop", tw_tig({a, b}, 2, -1, &loop));
    seed("tig", "short", tw_tig({a, b}, 2, 3));
    seed("tig", "empty", tw_tig({}));
    tw_trap p, q;
    p.next = 1, p.delay = 3, p.flags = 0x109;
    q.number = 1, q.charges = 0, q.flags = 0x8000, q.initial = 2, q.repeat = 700;
    seed("tap", "two", tw_tap({p, q}));
    seed("tap", "negative", tw_tap({p}, 2, 0xFFFF));
    seed("tap", "short", tw_tap({p, q}, 2, 3));
    seed("say", "plain", tw_say({"One.", "Two. Three.", ""}));
    seed("say", "scrambled", tw_say({"Hidden words"}, 1));
    std::vector<uint8_t> bad = tw_say({"abc", "def"});
    // The new value is 16 below 2^32, so adding a little to it wraps round in 32 bits.
    patch_u32(bad, 12, 0xFFFFFFF0u);
    seed("say", "offsets", bad);
    seed("wrp", "fixture", fixture_zol_wrp());
    // Has a line with text after its numbers, empty and negative parts and 300 digits in a row;
    // the last line has no line end.
    seed("wrp", "odd", std::string("3,120 5,44 2;x\r\r\n-2,1 -2,9\n") + std::string(300, '7') + "\n3,899 1,2 3");
}

static void demo_seeds(void)
{
    seed("demo", "three", demo_file(3));
    seed("demo", "twelve", demo_file(12));
    std::vector<uint8_t> cut = demo_file(4);
    cut.resize(cut.size() / 2);
    seed("demo", "cut", cut);
    seed("demo", "old", demo_file(2, 1, 12));
}

static void scores_seeds(void)
{
    ByteWriter w;
    // The head takes 3 + 1 + 50 = 54 bytes and each of the ten rows 24, so the file is 294 bytes
    // long.
    w.str("QHS").u8(1).fixed_str("Well done", 50);
    for (int i = 0; i < 10; i++)
        w.fixed_str("Name", 9).i32(10000 - 1000 * i).u8(1).u8(3).u8(2).i16(50).i16(0).i32(600);
    seed("scores", "table", w.b);
    // The same 294 bytes, but filled with letters after the tag, so that no text in it ends in a
    // zero.
    std::vector<uint8_t> full(294, 'A');
    std::memcpy(full.data(), "QHS\1", 4);
    seed("scores", "no-zeros", full);
    seed("scores", "short", std::vector<uint8_t>(w.b.begin(), w.b.end() - 1));
}

// The fixture's exit data, one with comments, blanks and negative angles
// around its lines, and one a line short.
static void exitdata_seeds(void)
{
    seed("exitdata", "fixture", text_file_bytes(screen_exit_lines()));
    seed("exitdata", "commented",
         std::string("; exit\n\n ground.bbm ; the ground\n\theights.bbm \r\n\n0,0\n-90\n"
                     "moon.bbm\n-45,-10\n0\n359,89\n"));
    std::vector<std::string> cut = screen_exit_lines();
    cut.pop_back();
    seed("exitdata", "short", text_file_bytes(cut));
}

// Height maps: the fixture's size, the smallest, the largest and one a
// column too wide.
static void terrain_seeds(void)
{
    const struct {
        const char *name;
        int w, h;
    } maps[] = {{"fixture", 12, 10}, {"smallest", 2, 2}, {"largest", 64, 64}, {"too-wide", 65, 3}};
    for (const auto &m : maps) {
        IffImage img;
        img.w = m.w;
        img.h = m.h;
        img.pixels = pattern(m.w, m.h);
        seed("terrain", m.name, iff_write(img));
    }
}

// The fixture's briefing and credits texts, and a briefing that uses every
// command.
static void screen_text_seeds(void)
{
    seed("briefing", "fixture", text_file_bytes(screen_briefing_lines()));
    seed("briefing", "commands",
         text_file_bytes({"$S 1",    "$C 2",
                          "$T 40",   "Name\tValue",
                          "$F",      "$R 0",
                          "$N door", "Door\\",
                          "way",     "$O anim",
                          "$B moon", "A line long enough to run past the right edge of the box and wrap onto the next",
                          "$P",      "; a comment",
                          "$C 1",    "Page two",
                          "$S 5",    "Level one",
                          "$S 10",   "Six",
                          "$S"}));
    seed("credits", "fixture", screen_credits_text());
    seed("credits", "wide", "$" + std::string(120, 'H') + "\n!\n!\n*" + std::string(90, 'T') + "\tright\n\t\n\n");
}

// The character blocks of slot files that python3's struct writer makes
// from the block's layout (tests/support/writers/slotfile.py), and their
// spell lists' blocks.
static void charsave_seeds(void)
{
    // The process number keeps two runs at the same time out of each other's folder.
    fs::path tmp = fs::temp_directory_path() / ("tarven-slotseeds-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    for (const char *c : {"base", "min", "short", "big", "foreign", "items130", "misc23", "mage200"}) {
        const std::string out = (tmp / c).string();
        const std::string cmd = std::string("python3 ") + TARVEN_SOURCE_DIR + "/tests/support/writers/slotfile.py " +
                                c + " " + out;
        // A writer that fails ends the whole program with status 1, so the run cannot report
        // success with these seeds left out.
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "make-fuzz-seeds: %s failed\n", cmd.c_str());
            std::exit(1);
        }
        std::vector<uint8_t> file = read_file(out);
        seed("charsave", c, file);
        // The block lies at byte 141 and is 6967 long. A file under 7108 bytes does not hold all
        // of it and gives only the charsave seed.
        if (file.size() >= 141 + 6967)
            seed("spellbooks", c, std::vector<uint8_t>(file.begin() + 141, file.begin() + 141 + 6967));
    }
    fs::remove_all(tmp);
}

// The level scripts' files (a u32 index length, the index, the bodies) and
// the key file.
static void script_seeds(void)
{
    ScriptTestKey k = script_test_key();
    ScriptAsm talk;
    talk.label(1).say("Good evening.", {{2, "Evening."}, {3, "Leave me."}}).end().label(2).code(197).code(2).end();
    ScriptAsm hostile;
    hostile.label(0x3f).code(197).code(2).end();
    std::vector<uint8_t> korvan(10719, 'x');
    korvan[10718] = 204;
    ScriptFiles f = script_files(
        k, {{1, talk.b}, {0x203, hostile.b}, {54, korvan}, {4, std::vector<uint8_t>(16710, 204)}});
    // The same input form as febgnd_input: the length of the index, the index, then the bodies.
    ByteWriter w;
    w.u32((uint32_t)f.qmv.size()).bytes(f.qmv).bytes(f.dat);
    seed("scriptfiles", "four-scripts", w.b);
    ScriptFiles bad = f;
    // The added entry has an offset just below 2^32, so offset plus length wraps round. The index
    // is built again from the entries; the bodies stay the same.
    bad.entries.push_back({7, 0x40, 0xFFFFFFF0u});
    bad.qmv = script_qmv(bad.entries);
    ByteWriter wb;
    wb.u32((uint32_t)bad.qmv.size()).bytes(bad.qmv).bytes(bad.dat);
    seed("scriptfiles", "wrapping-entry", wb.b);
    // This seed is a single script body with no index around it, with a label for each of its two
    // answers.
    ScriptAsm run;
    run.label(1).say("Well?", {{2, "Gold."}, {3, "Bye."}}).end().label(2).code(191).code(168).num(5);
    run.code(242)
        .code(140)
        .code(226)
        .code(224)
        .code(129)
        .num(3)
        .code(243)
        .code(190)
        .text("x")
        .code(244)
        .code(197)
        .code(9)
        .num(40)
        .code(249);
    run.code(238).num(1).code(223).code('~').num(3).end().label(3).code(199).num(2).end();
    seed("scriptrun", "talk", run.b);
    seed("scriptkey", "plain", script_key_file(k));
    seed("scriptkey", "with-line", script_key_file(k, "Off with you now!"));
}

// The market's stock file: the first stock with a trailer, one without,
// one with a partial record and a wrong tag, the slot-copy form.
static void marketstock_seeds(void)
{
    std::vector<stock_rec> recs = {{-1, 16, 79, 1}, {12, 16, 90, 1}, {1, 15, 0, 1}, {-1, 5, 7, 1}, {1, 5, 55, -1}};
    seed("marketstock", "trailer", stock_bytes(recs, 3));
    seed("marketstock", "no-trailer", stock_bytes(recs, -1));
    std::vector<uint8_t> odd = stock_bytes(recs, -1);
    // The four letters and a number have the shape of a trailer, and the 9 behind them is a lone
    // byte.
    odd.insert(odd.end(), {'T', 'V', 'R', 'X', 1, 0, 0, 0, 9});
    seed("marketstock", "odd-tail", odd);
    seed("marketstock", "slot-copy", stock_bytes(recs, 0x1FF, true));
}

// Tower speeches: every command, bad values, long words, too many lines
// and events.
static void towerspeech_seeds(void)
{
    seed("towerspeech", "commands",
         std::string("~c3 Welcome, ~s0 traveller. ~n ~c14 The ~p5 tower ~e0 awaits ~x9 ~ ~c ~n\r\n\tend"));
    // The words are all too long in some way: 300 wide letters, 100 narrow ones, and 95
    // characters, one more than the slot of 94 takes.
    seed("towerspeech", "long", std::string(300, 'W') + " " + std::string(100, 'i') + " " + std::string(95, 'a'));
    std::string many;
    // 250 rounds, each with a line break and an event, go past the limit of 200 for both.
    for (int i = 0; i < 250; i++)
        many += "~n ~s" + std::to_string(i) + " word" + std::to_string(i) + " ";
    seed("towerspeech", "many", many);
    // Has a number beyond 32 bits, a negative one and the largest 32-bit value, then breaks with
    // nothing between them.
    seed("towerspeech", "numbers", std::string("~c99999999999999 ~s-5 ~p2147483647 ~n~n~n"));
}

// Scroll texts with every mark, marks at the end, icon numbers at and
// beyond the sheet, long words and many lines.
static void scrollmarkup_seeds(void)
{
    seed("scrollmarkup", "marks",
         std::string("~C7 The Archmage ~C1 asks you ~N to find ~I:3 the ~P:0 ring ~c12 red ~n ~i:256 ~p:3 ~X ~C ~I"));
    seed("scrollmarkup", "long", std::string(600, 'W') + " " + std::string(300, '~') + "\t\r\n~I:999999999999");
    std::string lines;
    // The icon numbers rise in steps of 7 from 0 to 413.
    for (int i = 0; i < 60; i++)
        lines += "~N word" + std::to_string(i) + " ~I:" + std::to_string(i * 7) + " ";
    seed("scrollmarkup", "lines", lines);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    Out = argv[1];
    // Deletes everything in the folder given, so that no seed of an earlier run stays behind. The
    // argument must therefore name a folder that holds nothing else.
    fs::remove_all(Out);
    packed_seeds();
    hog_seeds();
    table_seeds();
    egg_seeds();
    model_seeds();
    pom_seeds();
    acm_seeds();
    movie_seeds();
    music_seeds();
    level_seeds();
    font_seeds();
    picture_seeds();
    language_seeds();
    png_seeds();
    hdindex_seeds();
    text_seeds();
    cheatkeys_seeds();
    fescript_seeds();
    config_seeds();
    mission_seeds();
    playerfile_seeds();
    playerfile_apply_seeds();
    // Sets the segment and object limits by hand with no level behind them, which is why it does
    // not come after a function that needs them from a loaded level.
    savegame_seeds();
    controls_seeds();
    tools_seeds();
    content_seeds();
    tools_window_seeds();
    commit_record_seeds();
    brain_seeds();
    aiimage_seeds();
    trig_seeds();
    demo_seeds();
    scores_seeds();
    febgnd_seeds();
    fe_pair_seeds();
    palette_seeds();
    exitdata_seeds();
    terrain_seeds();
    screen_text_seeds();
    charsave_seeds();
    state_seeds();
    script_seeds();
    marketstock_seeds();
    scrollmarkup_seeds();
    towerspeech_seeds();
    // Last: it starts a game on the fixture's data set.
    savegame_restore_seeds();
    return 0;
}
