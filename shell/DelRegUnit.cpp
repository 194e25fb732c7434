/*
 * Builds the settings-reset question as a form, with the controls laid out in the constructor and
 * the text and sound supplied when onShow runs.
 */
#include "shell/DelRegUnit.h"

namespace qen {

TDelRegDlg::TDelRegDlg() {
    // Cancel is both the default button and the cancel key.
    form.Define("TDelRegDlg", "レジストリ情報削除の確認", 464, 83, "CancelBtn", "CancelBtn");
    form.Add({.kind = ControlKind::QuestionIcon, .name = "PaintBox1", .bounds = Bounds(15, 12, 32, 32)});
    form.Add({.kind = ControlKind::Label, .name = "Label1", .bounds = Bounds(80, 12, 369, 37)});
    form.Add({.kind = ControlKind::Button, .name = "OKBtn", .caption = "OK", .bounds = Bounds(300, 52, 75, 25),
              .modalResult = mrOk});
    form.Add({.kind = ControlKind::Button, .name = "CancelBtn", .caption = "キャンセル",
              .bounds = Bounds(381, 52, 75, 25), .modalResult = mrCancel});
    // The handler captures this, so the dialog must stay at its address: a copied or moved one
    // would still call the old object.
    form.onShow = [this] { FormShow(); };
}

void TDelRegDlg::FormShow() {
    // The label was added without a caption; the name here must match the one given there.
    form.Get("Label1").caption =
        " 本ソフトのレジストリを削除し、設定内容を初期化します。\n初期化してもセーブデータは削除されません。";
    MessageBeep(BeepKind::Question);
}

}  // namespace qen
