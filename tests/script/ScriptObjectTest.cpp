/*
 * Checks the state of a newly built QENScript before any script is loaded: where its cursors
 * point, the default numbers, the layout of its memory block and its working bitmaps. Loaders and
 * commands start from this state, so a changed default shows up here first.
 */
#include <gtest/gtest.h>

#include "data/LittleString.h"
#include "platform/TBitmap.h"
#include "script/QenScriptUnit.h"

namespace qen {
namespace {

TEST(ScriptObject, FreshObject) {
    auto script = std::make_unique<QENScript>();
    EXPECT_EQ(script->currentCursor, &script->mainCursor);
    EXPECT_EQ(script->mainCursor.codeSize, 0u);
    // Each cursor works on locals owned by the script object: the main cursor on the current
    // parameters, the others each on their own local block.
    EXPECT_EQ(script->mainCursor.locals, script->params.current.locals.data());
    EXPECT_EQ(script->currentCallStack, &script->params.current.callStack);
    EXPECT_EQ(script->systemCursor.locals, script->localBlocks[QENScript::kSystemLocals].data());
    EXPECT_EQ(script->bodyCursor.locals, script->localBlocks[QENScript::kBodyLocals].data());
    for (int m = 0; m < QENScript::kMenuCount; ++m)
        EXPECT_EQ(script->menuCursors[m].locals, script->localBlocks[m].data());
    for (const auto& block : script->localBlocks)
        for (int32_t v : block) EXPECT_EQ(v, 0);
    EXPECT_EQ(script->params.current.antiJagOffset, 125);
    EXPECT_EQ(script->params.memorySlotCopy.antiJagOffset, 125);
    EXPECT_EQ(script->antiJagWidthFactor, 10125u);
    const std::array<uint32_t, 5> fades = {4096, 8064, 12032, 2048, 1024};
    EXPECT_EQ(script->fadeTimeSlots, fades);
    EXPECT_EQ(script->waitState, 0);
    // The unpack buffer must end exactly where the block ends. With the fixed total below, this
    // catches a buffer size changed without the block.
    EXPECT_EQ(script->unpackBuffer + QENScript::kUnpackBufferSize,
              script->scriptBlock.get() + QENScript::kScriptBlockSize);
    EXPECT_EQ(QENScript::kScriptBlockSize, 2672660u);

    for (const auto& buffer : script->stringBuffers) {
        ASSERT_NE(buffer, nullptr);
        EXPECT_GE(buffer->capacity(), QENScript::kStringBufferCapacity);
        EXPECT_EQ(buffer->text()[0], 0);
    }
    ASSERT_NE(script->workBitmap32, nullptr);
    ASSERT_NE(script->workBitmap8, nullptr);
    EXPECT_EQ(script->workBitmap32->PixelFormat(), pf32bit);
    EXPECT_EQ(script->workBitmap32->Width(), 1024);
    EXPECT_EQ(script->workBitmap8->PixelFormat(), pf8bit);
    EXPECT_EQ(script->workBitmap8->Height(), 1024);
    const auto palette = script->workBitmap8->Palette();
    ASSERT_EQ(palette.size(), 256u);
    // Entry 200 is a sample; the other entries are not compared.
    EXPECT_EQ(palette[200], GreyPalette256()[200]);
    EXPECT_TRUE(script->messageLines.empty());
}

}  // namespace
}  // namespace qen
