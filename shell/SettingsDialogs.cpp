// The settings dialogs a script opens (op 128) and the settings-reset
// question of the start-up: each shown modally with the idle-time main step
// held, so that no script runs while the player answers.
#include <string>
#include <vector>

#include "platform/CdDevice.h"
#include "platform/GameNameResolver.h"
#include "platform/RegistryStore.h"
#include "shell/DelRegUnit.h"
#include "shell/QenEngineUnit.h"
#include "shell/SoundConfigUnit.h"
#include "shell/TypeConfigUnit.h"

namespace qen {

int TForm1::ShowSettingsDialog(DialogForm& form) {
    const uint8_t idle = idleEnabled;
    idleEnabled = 0;
    const int result = app.ShowModal(form);
    idleEnabled = idle;
    return result;
}

void TForm1::CmdTypingSettings(QENScript& /*script*/) {
    TTypeConfigForm dialog(romajiTable, doubledConsonantOption, singleNOption);
    if (ShowSettingsDialog(dialog.form) != mrOk) return;
    ApplyKanaSpellings();
    if (!typingMode) return;
    // The typed-progress captions follow the new spellings' lengths, and the
    // exercise starts again on the new romaji.
    LayoutTables& t = layoutLayer.tables;
    auto align = [&](int kind, int referenceKind, int alternative) {
        const int32_t c = t.bindings[size_t(kind - 1)][size_t(alternative)];
        const int32_t ref = t.bindings[size_t(referenceKind - 1)][size_t(alternative)];
        if (c < 0 || c >= t.captionCount || t.captions[size_t(c)].alignment != 0) return;
        if (ref < 0 || ref >= t.captionCount) return;
        layoutLayer.AlignCaptionToCaption(script, t.captions[size_t(ref)].id, t.captions[size_t(c)].id);
    };
    for (int a = 0; a < typing.alternativeCount && a < kBindingAlternatives; ++a) {
        align(3, 2, a);
        align(4, 5, a);
    }
    StartTyping(true);
}

void TForm1::CmdSoundSettings(QENScript& s) {
    std::vector<std::string> cdDrives;
    for (const DriveInfo& d : sound.drives->List())
        if (d.type == kDriveCdRom) cdDrives.push_back(std::string(1, d.letter) + ":\\");
    TSoundConfigForm dialog(config, s.mutes, cdDriveText, uint32_t(DirectXVersion()), std::move(cdDrives));
    const TSoundConfigForm::Mutes mutesBefore = s.mutes;
    const std::string driveBefore = cdDriveText;
    if (ShowSettingsDialog(dialog.form) != mrOk) return;
    ApplyMuteTieRule(s);
    ApplyChangedMutes(s, mutesBefore);
    if (FoldAsciiCase(cdDriveText) == FoldAsciiCase(driveBefore)) return;
    // The open device stays on its drive; the new one counts from the next
    // opening, the next disc search and the next start.
    sound.cdDriveText = cdDriveText;
    if (sound.cd.opened) sound.cd.Stop();
    if (!s.mutes[QENScript::kMuteCd])
        s.media->CmdCdAudio(s, s.params.current.cdTrack, s.params.current.cdLoopMode);
}

void TForm1::RunSettingsResetPath() {
    TDelRegDlg dialog;
    if (app.ShowModal(dialog.form) != mrOk) return;
    // The ini file of an ini-mode game is not touched.
    RegistryStore store(registryStoreFile);
    if (!store.Load()) return;
    const std::string brandPath = "SOFTWARE\\" + config.brandKey;
    const std::string gamePath = brandPath + "\\" + config.gameKey;
    if (!store.KeyExists(gamePath)) return;
    store.DeleteKey(gamePath);
    if (store.KeyExists(brandPath) && !store.HasSubKeys(brandPath)) store.DeleteKey(brandPath);
    store.Save();
}

}  // namespace qen
