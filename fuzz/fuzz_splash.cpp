// The splash window over a game made from the input: from an archive (its
// logo block, mask and header message; the check word mended) or from the
// loose "QENLogo.bmp", "QENLogo_m.bmp" and "Splash.msg". The logo is blended
// through its mask and the text laid out; no size may make it read or write
// outside a bitmap, and the text stays within the message's 32 bytes.
//
// Byte 0 bit 0: the rest is an archive; else three pieces (16-bit lengths):
// the logo, the mask and the message.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/TBitmap.h"
#include "shell/SplashWinUnit.h"
#include "tests/support/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    test::FuzzedBytes in(data, size);
    const uint8_t flags = in.U8();
    test::FuzzGame game;
    if (flags & 1) {
        const auto rest = in.Rest();
        std::vector<uint8_t> archive(rest.begin(), rest.end());
        test::MendPackCheckWord(archive);
        game.PutArchive(archive);
    } else {
        game.Put("Top/QENLogo.bmp", in.Piece());
        game.Put("Top/QENLogo_m.bmp", in.Piece());
        game.Put("Top/Splash.msg", in.Piece());
    }
    ProgramArguments args;
    args.exePath = "/bin/game";
    args.params = {"/d", test::kFuzzGameFolder};
    args.startFolder = "/";
    TSplash splash(args);
    splash.FormCreate();
    splash.FormShow("/bin");
    QEN_FUZZ_CHECK(splash.Text().size() <= 32);
    TBitmap out;
    splash.Compose(out);
    return 0;
}
