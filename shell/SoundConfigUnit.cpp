/*
 * Builds the sound settings dialog, fits it to the game's configuration and carries the choices
 * back to the caller. The constructor adds the controls and hooks their handlers; FormShow then
 * hides unwanted rows, stacks the rest and fills in captions, ticks and drives. OKClick writes the
 * ticks and the drive through the references given to the constructor, so those objects must
 * outlive the form. Cancel has no handler, which leaves them untouched.
 */
#include "shell/SoundConfigUnit.h"

#include "platform/Cp932.h"

namespace qen {

namespace {

constexpr int32_t kGroupLeft = 8, kGroupTop = 6;
constexpr int32_t kRowLeft = 16, kRowHeight = 17;
// TColor keeps blue in the high byte and red in the low one, so 0x800000 is a dark blue, not a
// dark red.
constexpr TColor kClNavy = 0x800000, kClGray = 0x808080, kClGreen = 0x008000;

// The rows as they stack, top to bottom.
constexpr const char* kRowOrder[] = {"SEMute", "VoiceMute", "SystemMute", "BGMMute", "MusicMute", "DefCD"};

}  // namespace

// Each nibble is one decimal digit: the high byte gives a major version of up to two digits, the
// low byte one or two minor digits. For 0x1012 the major is 1 * 10 + 0 = 10 and the minor digits
// are 1 and 2, giving "10.12". A last digit of zero is left out.
std::string DirectXLine(uint32_t versionWord) {
    if (versionWord == 0) return "DirectX：未インストール";
    const uint32_t high = (versionWord >> 8) & 0xFF, low = versionWord & 0xFF;
    const uint32_t major = (high >> 4) * 10 + (high & 0xF);
    std::string text = "DirectXバージョン：" + std::to_string(major) + "." + std::to_string(low >> 4);
    if ((low & 0xF) != 0) text += std::to_string(low & 0xF);
    return text + "以上インストール済み";
}

TSoundConfigForm::TSoundConfigForm(const ConfigBlock& config, Mutes& mutes, std::string& cdDriveText,
                                   uint32_t directXVersion, std::vector<std::string> cdDrives)
    : config_(config),
      mutes_(mutes),
      cdDriveText_(cdDriveText),
      directXVersion_(directXVersion),
      cdDrives_(std::move(cdDrives)) {
    form.Define("TSoundConfigForm", "サウンド設定", 360, 220, "OK", "Cancel");
    form.Add({.kind = ControlKind::GroupBox, .name = "GroupBox1", .caption = "音声関連の設定を行えます",
              .bounds = Bounds(kGroupLeft, kGroupTop, 344, 150)});
    auto row = [&](const char* name, const char* caption, int32_t top, int32_t width) {
        form.Add({.kind = ControlKind::CheckBox, .name = name, .caption = caption,
                  .bounds = Bounds(kGroupLeft + kRowLeft, kGroupTop + top, width, kRowHeight)});
    };
    // These tops hold only until FormShow restacks the visible rows by kRowOrder, where VoiceMute
    // stands above SystemMute.
    row("SEMute", "効果音ミュート(Wave)", 20, 300);
    row("SystemMute", "システムミュート(Wave)", 40, 160);
    form.Add({.kind = ControlKind::Label, .name = "Label3", .caption = "（ボタンのクリック音等）",
              .bounds = Bounds(kGroupLeft + 190, kGroupTop + 44, 140, 13), .colour = kClGreen, .fontHeight = 11});
    row("VoiceMute", "セリフミュート(Wave)", 60, 300);
    row("BGMMute", "ＢＧＭミュート(Wave)", 80, 300);
    row("MusicMute", "ＢＧＭミュート(CDDA)", 100, 300);
    row("DefCD", "デフォルトCDドライブ以外のドライブで演奏", 120, 250);
    form.Add({.kind = ControlKind::ComboBox, .name = "CDSelect", .enabled = false,
              .bounds = Bounds(kGroupLeft + 270, kGroupTop + 118, 62, 20)});
    form.Get("DefCD").onClick = [this] { DefCDClick(); };
    // Label1 is the grey shadow of Label2, one pixel to the right and one down, so the two must
    // carry the same text and be hidden together.
    form.Add({.kind = ControlKind::Label, .name = "Label1", .caption = "DirectX", .bounds = Bounds(13, 165, 330, 14),
              .colour = kClGray});
    form.Add({.kind = ControlKind::Label, .name = "Label2", .caption = "DirectX", .bounds = Bounds(12, 164, 330, 14),
              .colour = kClNavy});
    form.Add({.kind = ControlKind::Button, .name = "OK", .caption = "OK", .bounds = Bounds(196, 186, 75, 25),
              .modalResult = mrOk, .onClick = [this] { OKClick(); }});
    form.Add({.kind = ControlKind::Button, .name = "Cancel", .caption = "Cancel", .bounds = Bounds(277, 186, 75, 25),
              .modalResult = mrCancel});
    form.onShow = [this] { FormShow(); };
}

int32_t TSoundConfigForm::RowTop(std::string_view control) const {
    const DialogControl* c = form.Find(control);
    return c ? c->bounds.Top - kGroupTop : 0;
}

// Hiding comes first because the row count sets the spacing, and the controls beside a row are
// placed after the rows have moved. Rows are hidden here but not shown again; the configuration
// alone decides which ones remain.
void TSoundConfigForm::FormShow() {
    auto hidden = [&](size_t r) { return config_.soundDialogRows[r].hide != 0; };
    auto hide = [&](const char* name) { form.Get(name).visible = false; };
    const bool cd = config_.usesCdAudio();
    int rows = 6;
    // Each hidden row takes its companion control with it but lowers the count once, since Label3
    // and CDSelect are not rows. The count must match the visible names in kRowOrder, or the rows
    // would not fill the area.
    if (hidden(kRowSystemSoundMute)) hide("SystemMute"), hide("Label3"), --rows;
    if (hidden(kRowVoiceMute)) hide("VoiceMute"), --rows;
    if (hidden(kRowSoundEffectMute)) hide("SEMute"), --rows;
    if (hidden(kRowWaveMusicMute)) hide("BGMMute"), --rows;
    if (hidden(kRowCdMusicMute) || !cd) hide("MusicMute"), --rows;
    if (hidden(kRowCdDrive) || !cd) hide("DefCD"), hide("CDSelect"), --rows;
    // The DirectX line is not a row.
    if (hidden(kRowDirectXVersion)) hide("Label1"), hide("Label2");
    // With no rows left the dialog cancels itself; going on would divide by zero below.
    if (rows == 0) {
        form.SetModalResult(mrCancel);
        return;
    }

    // The spacing in hundredths of a pixel, so that the rows spread evenly.
    const int32_t spacing = kSoundRowAreaHeight * 100 / rows;
    int k = 0;
    for (const char* name : kRowOrder) {
        DialogControl& c = form.Get(name);
        // k advances for visible rows only, so a hidden row leaves no gap.
        if (!c.visible) continue;
        c.bounds = Bounds(c.bounds.Left, kGroupTop + kSoundRowAreaTop + k++ * spacing / 100, c.bounds.Width(),
                          c.bounds.Height());
    }
    auto place = [&](const char* name, const char* beside, int32_t dy) {
        DialogControl& c = form.Get(name);
        c.bounds = Bounds(c.bounds.Left, form.Get(beside).bounds.Top + dy, c.bounds.Width(), c.bounds.Height());
    };
    // The offsets repeat the constructor's layout: 44 against 40 for the note, 118 against 120 for
    // the drive list.
    place("Label3", "SystemMute", 4);
    place("CDSelect", "DefCD", -2);

    // The game's own captions, an empty one too.
    auto caption = [&](const char* name, size_t r) {
        // The configuration holds Shift-JIS, the controls take UTF-8. DefCD is not among the calls
        // below and keeps its built-in caption.
        form.Get(name).caption = Cp932ToUtf8Lossy(config_.soundDialogRows[r].caption);
    };
    caption("MusicMute", kRowCdMusicMute);
    caption("BGMMute", kRowWaveMusicMute);
    caption("VoiceMute", kRowVoiceMute);
    caption("SEMute", kRowSoundEffectMute);
    caption("SystemMute", kRowSystemSoundMute);
    caption("Label3", kRowSystemSoundNote);

    form.SetChecked("MusicMute", mutes_[QENScript::kMuteCd] != 0);
    form.SetChecked("BGMMute", mutes_[QENScript::kMuteMusic] != 0);
    form.SetChecked("VoiceMute", mutes_[QENScript::kMuteVoice] != 0);
    form.SetChecked("SEMute", mutes_[QENScript::kMuteEffects] != 0);
    form.SetChecked("SystemMute", mutes_[QENScript::kMuteSystem] != 0);

    const std::string line = DirectXLine(directXVersion_);
    form.Get("Label1").caption = line;
    form.Get("Label2").caption = line;

    DialogControl& list = form.Get("CDSelect");
    list.items = cdDrives_;
    list.itemIndex = -1;
    form.SetChecked("DefCD", !cdDriveText_.empty());
    if (form.Get("DefCD").checked) {
        // A stored drive that is not in the list leaves itemIndex at -1, and OK then clears the
        // drive text unless another drive is picked.
        const std::string drive = Cp932ToUtf8Lossy(cdDriveText_);
        for (size_t i = 0; i < list.items.size(); ++i)
            if (list.items[i] == drive) {
                list.itemIndex = int(i);
                break;
            }
    }
}

void TSoundConfigForm::DefCDClick() { form.Get("CDSelect").enabled = form.Get("DefCD").checked; }

// Hidden rows are written too; FormShow gave them their current values, so they come back with the
// same meaning. kMuteAll has no box here and is not changed.
void TSoundConfigForm::OKClick() {
    mutes_[QENScript::kMuteCd] = form.Get("MusicMute").checked ? 1 : 0;
    mutes_[QENScript::kMuteMusic] = form.Get("BGMMute").checked ? 1 : 0;
    mutes_[QENScript::kMuteVoice] = form.Get("VoiceMute").checked ? 1 : 0;
    mutes_[QENScript::kMuteEffects] = form.Get("SEMute").checked ? 1 : 0;
    mutes_[QENScript::kMuteSystem] = form.Get("SystemMute").checked ? 1 : 0;
    const DialogControl& list = form.Get("CDSelect");
    const bool chosen = list.itemIndex >= 0 && list.itemIndex < int(list.items.size());
    // Without a tick or a valid choice the text becomes empty, which FormShow reads as an unticked
    // DefCD.
    cdDriveText_ = form.Get("DefCD").checked && chosen ? Utf8ToCp932Lossy(list.items[size_t(list.itemIndex)]) : "";
}

}  // namespace qen
