// The picture loader over a game made from the input: a picture named "f"
// (".lag" or ".bmp", and a "_m.bmp" mask beside it) in an archive or in loose
// files, loaded into every kind of target with and without a key colour. The
// loader pairs the picture with its mask, pads, copies and delivers it; no
// size or mask may make it read or write outside a bitmap.
//
// Byte 0: bit 0 archive, bit 1 ".bmp" (else ".lag"), bit 2 a mask file, bit 3
// compressed entries; bytes 1-4 the key colour word; bytes 5-8 the position;
// then the picture and the mask, each a piece with a 16-bit length.
#include <cstdint>
#include <string>

#include "fuzz/FuzzScriptHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    test::FuzzedBytes in(data, size);
    const uint8_t flags = in.U8();
    const uint32_t colourKey = in.U32();
    const int32_t x = int16_t(in.U16()), y = int16_t(in.U16());
    const auto picture = in.Piece();
    const auto mask = in.Piece();
    const bool packed = flags & 1, bmp = flags & 2, withMask = flags & 4, compress = flags & 8;
    const std::string name = bmp ? "f.bmp" : "f.lag";

    test::FuzzScriptHost host([&](test::FuzzGame& game) {
        if (packed) {
            std::vector<std::pair<size_t, test::NamedFile>> entries = {
                {resource_type::kPictures, {name, {picture.begin(), picture.end()}}}};
            if (withMask) entries.push_back({resource_type::kPictures, {"f_m.bmp", {mask.begin(), mask.end()}}});
            game.PutArchive(test::BuildFuzzArchive(entries, compress));
        } else {
            game.PutLooseConfig();
            game.Put("Top/graph/" + name, picture);
            if (withMask) game.Put("Top/graph/f_m.bmp", mask);
        }
    });
    if (!host.files) return 0;
    QENScript& s = *host.script;
    static const int32_t kTargets[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 10000, 11005, 12003, 13001};
    for (int32_t target : kTargets) {
        FileRefBytes ref{0, 0, 0, resource_type::kPictures};
        int32_t w = 0, h = 0;
        uint8_t maskFlag = target % 2;
        uint8_t ownStrip = 0;
        s.LoadPicture(ref, "f", target, target == 13 || target == 14 ? x % 40 : x, y, w, h, maskFlag, colourKey,
                      &ownStrip);
    }
    FileRefBytes ref{0, 0, 0, resource_type::kPictures};
    int32_t w = 0, h = 0;
    s.LoadPictureKeyed(ref, "f", colourKey | 0x80000000u, 11007, &w, &h);
    return 0;
}
