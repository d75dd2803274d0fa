#pragma once
// MVE movies for tests and the fixture: the header, chunks and every
// opcode, sound in each format, and pictures whose blocks the writer
// chooses and encodes itself. The writer keeps its own two pictures as the
// format defines them, so a test knows each shown picture without the
// decoder.
#include <cstdint>
#include <string>
#include <vector>

struct MveWriter {
    std::vector<uint8_t> out;
    std::vector<uint8_t> chunk;

    MveWriter();
    // One opcode into the current chunk.
    MveWriter &op(int number, int version, const std::vector<uint8_t> &data);
    // Closes the chunk (type not interpreted).
    MveWriter &end_chunk(int type = 0);
    MveWriter &timer(uint32_t rate, uint16_t subdiv);
    // flags: bit 0 stereo, bit 1 16-bit, bit 2 compressed (version >= 1).
    MveWriter &sound_setup(int version, uint16_t flags, uint16_t rate);
    MveWriter &video_setup(int bw, int bh, int version = 0, int truecolour = 0);
    MveWriter &palette(int first, const std::vector<uint8_t> &rgb);
    MveWriter &map(const std::vector<uint8_t> &nibbles);
    MveWriter &picture(uint16_t flags, const std::vector<uint8_t> &blocks);
    MveWriter &show();
    MveWriter &sound(uint16_t mask, uint16_t decoded_len, const std::vector<uint8_t> &bytes);
    MveWriter &silence(uint16_t mask, uint16_t len);
    MveWriter &end();
};

// One block of a picture: its encoding and form, and for the copy
// encodings their motion (B for 2, 3 and 4; dx, dy for 5).
struct MveBlock {
    int enc = 0;
    int form = 0; // drawing encodings: which of their flag layouts
    int b = 0;
    int dx = 0, dy = 0;
};

// The writer's model of the decoder's two pictures.
struct MvePictures {
    int w = 0, h = 0;
    std::vector<uint8_t> pic[2];
    int cur = 0;
    void setup(int bw, int bh);
    const std::vector<uint8_t> &shown() const { return pic[cur]; }
};

// Encodes one picture of the given blocks (row by row), drawing blocks
// with pixels made from `seed`; updates the model and returns the map
// nibbles and the block data (after the 14-byte header).
void mve_encode_picture(MvePictures &m, int swap, const std::vector<MveBlock> &blocks, uint32_t seed,
                        std::vector<uint8_t> *nibbles, std::vector<uint8_t> *data);
// The number of forms of a drawing encoding.
int mve_forms(int enc);

// The opcode data of a whole picture: 14-byte header with the flags, then
// the block data.
std::vector<uint8_t> mve_picture_data(uint16_t flags, const std::vector<uint8_t> &blocks);

// A movie of `frames` pictures of bw x bh blocks cycling through every
// encoding, with sound (16-bit stereo compressed at 22050 Hz), 15 frames a
// second; the pictures shown, in order, go to *shown when given.
std::vector<uint8_t> mve_test_movie(int bw, int bh, int frames, uint32_t seed,
                                    std::vector<std::vector<uint8_t>> *shown = nullptr,
                                    std::vector<uint8_t> *palette = nullptr);

// The fixture's movies: FLAM1 and CREDITV1 in the data folder, the title
// movies LOGO22S, INTRO2 and TLOGOS in the data folder "movies" beside it,
// the upscaled FLAM1.m1v in the high-detail folder "hdmovie", and a Spanish
// subtitle file of FLAM1.
void write_fixture_movies(const std::string &data_dir);
// The fixture movie of a name: its frames, and their pictures and palette.
std::vector<uint8_t> fixture_movie(const std::string &name, std::vector<std::vector<uint8_t>> *shown = nullptr,
                                   std::vector<uint8_t> *palette = nullptr);
