#include <gtest/gtest.h>

#include "script/QenScriptUnit.h"

namespace qen {
namespace {

TEST(ScriptObject, FreshObject) {
    auto script = std::make_unique<QENScript>();
    EXPECT_EQ(script->currentCursor, &script->mainCursor);
    EXPECT_EQ(script->mainCursor.codeSize, 0u);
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
    EXPECT_EQ(script->unpackBuffer + QENScript::kUnpackBufferSize,
              script->scriptBlock.get() + QENScript::kScriptBlockSize);
    EXPECT_EQ(QENScript::kScriptBlockSize, 2672660u);
}

}  // namespace
}  // namespace qen
