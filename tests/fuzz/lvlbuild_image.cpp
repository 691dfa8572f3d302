// Fuzz target: the level builder's image readers. Byte 0 picks the reader:
// even a TGA texture (read, its mip chain halved down to 1 x 1 and written
// as a texture chunk), odd a PGM height image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/TerrainSource.h"
#include "tools/lvlbuild/TextureSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    if (data[0] % 2 == 0) {
        TextureSource::Image image;
        if (TextureSource::ReadTga(bytes, image, error)) {
            ChunkWriter writer;
            TextureSource::Write(writer, "fuzzed", image);
        }
    } else {
        int width = 0, height = 0;
        std::vector<float> values;
        TerrainSource::ReadPgm(bytes, width, height, values, error);
    }
    return 0;
}
