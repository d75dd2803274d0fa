// Writer of small demo files for tests and fuzz seeds.
#include "tests/support/writers/demo_writer.h"

#include "tests/support/writers/bytes.h"

std::vector<uint8_t> demo_file(int frames, int level, int version)
{
    ByteWriter w;
    w.u8(1).u8((uint32_t)version).u8(2).i32(0x100000).i32(0).i32(500);
    for (int i = 0; i < 10; i++)
        w.i16(i);
    w.u8(1).u8(1).u8(0).u8(100).u8(90).i32(0).u8(0).u8(0);
    w.u8(28).u8((uint32_t)level).u8((uint32_t)level);
    size_t frame_start = w.size() - 3;
    for (int f = 1; f <= frames; f++) {
        size_t at = w.size();
        w.u8(2).i16((int32_t)(at - frame_start)).i32(f).i32(0x1000);
        frame_start = at;
        // A camera: render type 0, type 6, id, flags, signature, the
        // orientation bytes, position, segment 0, velocity, control,
        // movement, size, last position, lifetime.
        w.u8(3).u8(0).u8(6).u8(0).u8(0).i16(1);
        for (int i = 0; i < 9; i++)
            w.u8(i % 4 == 0 ? 127 : 0);
        w.i16(10 * f).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0);
        w.u8(0).u8(0).i32(0x10000).i32(0).i32(0).i32(0).u8(255);
        w.u8(14).u8(3).str("hi").u8(0);
        w.u8(38).i32(10);
    }
    size_t end = w.size();
    w.u8(0).i16((int32_t)(end - frame_start));
    w.i16(0).i16(0).i32(0).u8(100).u8(90).i32(0).u8(0).u8(0);
    for (int i = 0; i < 10; i++)
        w.i16(i);
    w.u8(1).i32(500 + 10 * frames).i16(43).u8((uint32_t)level).u8(0);
    return w.b;
}
