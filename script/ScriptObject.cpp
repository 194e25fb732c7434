// Construction and destruction of the script object.
#include "script/QenScriptUnit.h"

#include "platform/Clock.h"

#include "data/Gfsr521.h"
#include "data/LittleString.h"
#include "platform/TBitmap.h"

namespace qen {

void LittleStringDelete::operator()(LittleString* s) const { delete s; }

OParams::OParams(QENScript* ownerScript)
    : valueTable(new uint8_t[kValueTableSize]()), owner(ownerScript) {}

QENScript::QENScript() {
    // The script block: nine script buffers, then the unpack buffer.
    scriptBlock.reset(new uint8_t[kScriptBlockSize]());
    uint8_t* buffers[kScriptBufferCount];
    for (size_t i = 0; i < kScriptBufferCount; ++i) buffers[i] = scriptBlock.get() + i * kScriptBufferSize;
    mainScriptBuffer = buffers[0];
    systemScriptBuffer = buffers[1];
    problemBuffer = buffers[2];
    problemCacheBuffer = buffers[3];
    for (int m = 0; m < kMenuCount; ++m) menuScriptBuffers[m] = buffers[4 + m];
    bodyScriptBuffer = buffers[8];
    unpackBuffer = scriptBlock.get() + kScriptBufferCount * kScriptBufferSize;

    // Each slot's locals: the main script's are in the record, so a save
    // carries them; the others are blocks of this object.
    mainLocals = params.current.locals.data();
    mainCursor.locals = mainLocals;
    for (int m = 0; m < kMenuCount; ++m) menuCursors[m].locals = localBlocks[kMenu0Locals + m].data();
    bodyCursor.locals = localBlocks[kBodyLocals].data();
    systemCursor.locals = localBlocks[kSystemLocals].data();
    currentCursor = &mainCursor;
    currentCallStack = &mainCallStack();

    // The scripts' generator starts from the clock (seed 0).
    Gfsr521Seed(0, playClock.GetPlayClockDeciseconds());

    workBitmap32 = std::make_unique<TBitmap>(kWorkBitmapSize, kWorkBitmapSize, pf32bit);
    workBitmap8 = std::make_unique<TBitmap>(kWorkBitmapSize, kWorkBitmapSize, pf8bit);
    workBitmap8->SetPalette(GreyPalette256());

    for (auto& buffer : stringBuffers) buffer.reset(new LittleString(kStringBufferCapacity));

    constructionTime = timeGetTime();
    playBase = constructionTime;
    programVersion = GetOwnFileVersion();
    params.memorySlotCopy = params.current;
}

QENScript::~QENScript() = default;

}  // namespace qen
