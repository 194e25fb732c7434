// Operands of the sound, CD audio, movie and part-animation commands, decoded
// for the media service. Channel, slot and track numbers go to the handlers
// unchanged: the handler that owns them checks them.
#include "script/QenScriptUnit.h"

#include "data/ConfigBlock.h"
#include "data/LittleString.h"

namespace qen {

namespace {

// Whether the last character (not merely the last byte: a double-byte
// character may end in 0x5C) is a backslash.
bool EndsWithDelimiter(std::string_view text) {
    bool last = false;
    for (size_t i = 0; i < text.size(); ++i) {
        last = text[i] == '\\';
        if (IsSjisLead(text[i])) ++i;
    }
    return last;
}

}  // namespace

CommandResult QENScript::RunSoundCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    switch (rec.Code()) {
    case 46: return sub <= 14 ? media->CmdAnimation(*this, rec) : 0;  // no other sub-code has an operation
    case 47: return media->CmdAnimIsPlaying(*this, SignedShort(rec, 4, rec.Bit(3, 0)), rec.U16(6));
    case 51:
        switch (sub) {
        case 0: return media->CmdSetSoundLevels(*this, rec);
        case 1: return media->CmdGetSoundLevels(*this, rec);
        case 2: return media->CmdStopSound(*this, rec.U8(3), rec.U8(4) | 0x80);
        case 4: return media->CmdSoundStatus(*this, rec);
        default: return 0;
        }
    case 53:
        if (rec.U8(3) != 0 || rec.Bit(2, 6)) return media->CmdPlaySound(*this, rec);
        return media->CmdStopSound(*this, sub & 0x3F, rec.U8(5));
    case 54: return media->CmdCdAudio(*this, ShortOperand(rec, 6, rec.Bit(4, 0)), rec.U8(5));
    case 55: return MovieCommand(rec);
    case 56: {
        const int channel = rec.U8(4);
        switch (rec.U8(5)) {
        case 0: return StoreVariable(rec.U16(2), media->GetSoundState(*this, channel));
        case 1: return StoreVariable(rec.U16(2), media->CmdSoundPlaying(*this, channel));
        case 2: return StoreVariable(rec.U16(2), media->CmdSoundFading(*this, channel));
        default: return 0;
        }
    }
    case 57: return StoreVariable(rec.U16(2), media->CmdCdState(*this));
    case 58: return StoreVariable(rec.U16(2), media->IsMovieOpen(*this) ? 1 : 0);
    case 60:
        media->CmdSetMute(*this, int8_t(sub), rec.U8(3) == 1);
        return 0;
    case 72: {
        if (sub > 1) return 0;
        std::string_view text;
        if (!TakeInlineText(rec.U8(3), text)) return 3;
        if (sub == 0) {
            media->SetDiscPath(*this, text);
        } else {
            movieSubfolder = std::string(text);
            if (!movieSubfolder.empty() && !EndsWithDelimiter(movieSubfolder)) movieSubfolder += '\\';
        }
        return 0;
    }
    case 176:
        if (sub != 0) return 0;
        return media->CmdSetFadeTime(*this, rec.U8(3) & 0x0F, LongOperand(rec, 4, rec.Bit(3, 7)));
    default: return 0;
    }
}

CommandResult QENScript::MovieCommand(const CommandRecord& rec) {
    switch (rec.U8(2)) {
    case 0: return media->CmdMovieOpen(*this, rec);
    case 1: return media->CmdMoviePlay(*this);
    case 2: return media->CmdMovieClose(*this);
    case 3: return media->CmdMovieRewind(*this);
    case 5: return media->CmdMoviePause(*this);
    case 4: {
        for (unsigned i = 0; i < 4; ++i) movieRect[i] = FlaggedShort(rec, 4 + 2 * i, i);
        if (!media->IsMovieOpen(*this)) return 0;
        // An empty rectangle is the whole stage, and is kept so.
        auto& r = movieRect;
        if (!(r[0] < r[2] && r[1] < r[3]))
            r = {0, 0, configBlock ? configBlock->stageWidth : 0, configBlock ? configBlock->stageHeight : 0};
        media->SetMovieDisplayRect(*this, r[0], r[1], r[2], r[3]);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace qen
