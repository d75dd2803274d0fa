// Movie decoding speed: a 640 x 480 picture of copy encodings against a
// plain copy of its bytes, a picture that mixes every encoding (the frame
// time of a 15 frames-a-second movie is 66.7 ms), and the subtitle mask
// with its 8-bit overlay for a two-line cue.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/movie/moviesub.h"
#include "engine/movie/mve.h"
#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/mve_writer.h"

namespace {

constexpr int BW = 80, BH = 60;

// A decoder with its two 640 x 480 pictures, filled with raw blocks.
struct Pictures {
    std::vector<uint8_t> setup;
    mve_decoder d{};
    std::vector<uint8_t> map, data;
    Pictures()
    {
        MveWriter w;
        w.video_setup(BW, BH).end_chunk();
        setup = w.out;
        mve_open(&d, setup.data(), setup.size());
        mve_next_frame(&d);
        for (int b = 0; b < 2; b++)
            for (size_t i = 0; i < (size_t)BW * BH * 64; i++)
                d.pic[b][i] = (uint8_t)(i * 2654435761u >> 13);
    }
    ~Pictures() { mve_close(&d); }
    void use(const std::vector<MveBlock> &blocks)
    {
        MvePictures m;
        m.setup(BW, BH);
        std::vector<uint8_t> nib, body;
        mve_encode_picture(m, 0, blocks, 3, &nib, &body);
        map.assign(nib.size() / 2, 0);
        for (size_t i = 0; i < nib.size(); i++)
            map[i / 2] |= (uint8_t)(nib[i] << ((i & 1) * 4));
        data = mve_picture_data(0, body);
        d.map = map.data();
        d.map_len = (int32_t)map.size();
    }
};

void BM_MoviePictureOfCopies(benchmark::State &state)
{
    Pictures p;
    // Copies from the previous picture and from this one, all inside.
    std::vector<MveBlock> blocks;
    for (int i = 0; i < BW * BH; i++) {
        static const MveBlock kinds[] = {{0}, {4, 0, 0x79}, {5, 0, 0, -3, 5}, {4, 0, 0x97}};
        blocks.push_back((i % BW) > 2 && (i / BW) > 2 && (i % BW) < BW - 2 && (i / BW) < BH - 2 ? kinds[i % 4]
                                                                                                : MveBlock{0});
    }
    p.use(blocks);
    for (auto _ : state) {
        int r = mve_decode_picture(&p.d, p.data.data(), p.data.size());
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * BW * BH * 64);
}
BENCHMARK(BM_MoviePictureOfCopies);

void BM_MoviePlainCopyOfThePicture(benchmark::State &state)
{
    Pictures p;
    const size_t n = (size_t)BW * BH * 64;
    for (auto _ : state) {
        std::memcpy(p.d.pic[0], p.d.pic[1], n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)n);
}
BENCHMARK(BM_MoviePlainCopyOfThePicture);

// The same bytes moved as the decoder moves them, block by block in rows of
// 8 bytes, with no decoding.
void BM_MoviePlainCopyInBlockRows(benchmark::State &state)
{
    Pictures p;
    const int w = BW * 8;
    for (auto _ : state) {
        for (int y = 0; y < BH * 8; y += 8)
            for (int x = 0; x < w; x += 8)
                for (int r = 0; r < 8; r++)
                    std::memcpy(p.d.pic[0] + (size_t)(y + r) * w + x, p.d.pic[1] + (size_t)(y + r) * w + x, 8);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * BW * BH * 64);
}
BENCHMARK(BM_MoviePlainCopyInBlockRows);

void BM_MoviePictureOfEveryEncoding(benchmark::State &state)
{
    Pictures p;
    // The blocks of the test movies' pictures, within the 64 KB of an opcode.
    std::vector<uint8_t> movie = mve_test_movie(BW, BH, 3, 11);
    mve_decoder d;
    mve_open(&d, movie.data(), movie.size());
    mve_next_frame(&d);
    mve_next_frame(&d);
    // Re-encode the third picture's blocks: every encoding in turn.
    static const MveBlock kinds[] = {{0},     {1},    {2, 0, 3}, {3, 0, 60}, {4, 0, 0x79}, {5, 0, 0, -8, 8},
                                     {6},     {7, 0}, {7, 1},    {8, 0},     {8, 1},       {8, 2},
                                     {9, 0},  {9, 1}, {9, 2},    {9, 3},     {10, 0},      {10, 1},
                                     {10, 2}, {11},   {12},      {13},       {14},         {15}};
    std::vector<MveBlock> blocks;
    int bytes = 0;
    for (int i = 0; i < BW * BH; i++) {
        MveBlock b = kinds[i % 24];
        static const int cost[16] = {0, 0, 1, 1, 1, 2, 0, 10, 12, 20, 32, 64, 16, 4, 1, 2};
        if (bytes + cost[b.enc] > 60000 - (BW * BH - i))
            b = MveBlock{14};
        bytes += cost[b.enc];
        blocks.push_back(b);
    }
    mve_close(&d);
    p.use(blocks);
    for (auto _ : state) {
        int r = mve_decode_picture(&p.d, p.data.data(), p.data.size());
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.counters["data_bytes"] = (double)p.data.size();
}
BENCHMARK(BM_MoviePictureOfEveryEncoding);

void BM_MovieSubtitleTwoLines(benchmark::State &state)
{
    static BenchDir dir("movie");
    const std::string path = (dir.path / "sub.fnt").string();
    gr_test_font f = gr_font_make(GR_FONT_PROP);
    write_file(path, gr_font_file(f));
    font *ft = gr_init_font(path.c_str());
    std::vector<uint8_t> pic(640 * 480, 7);
    uint8_t pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (uint8_t)(i * 7 % 64);
    const char *text = "Las llamas del mago arden en la torre,\ny el fuego no perdona a nadie.";
    for (auto _ : state) {
        movie_subtitle_mask(ft, text, 640, 480);
        movie_subtitle_overlay(pic.data(), 640, 0, 0, pal);
        benchmark::ClobberMemory();
    }
    gr_close_font(ft);
}
BENCHMARK(BM_MovieSubtitleTwoLines);

} // namespace
