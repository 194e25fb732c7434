// Material-check mode, the author's aid: a picture, sound or animation a
// script names that cannot be loaded is reported (a red notice for five
// seconds and a line of "NotFoundMaterial.txt" in the data folder) and the
// script goes on.
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/GameNameResolver.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

constexpr const char* kMissingMaterialLogName = "NotFoundMaterial.txt";
constexpr TColor kNoticeRed = 0x0000FF;   // 0x00BBGGRR
constexpr TColor kNoticeAqua = 0xFFFF00;
constexpr int32_t kNoticeWidth = 320, kNoticeHeight = 48;
// ＭＳ Ｐゴシック
constexpr char kNoticeFace[] = "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N";

// The file-name part of a game's path: what follows its last "\" or "/"
// (trail bytes of two-byte characters do not count).
std::string BareFileName(std::string_view path) {
    const std::vector<std::string> parts = SplitGameName(path);
    return parts.empty() ? std::string() : parts.back();
}

// The panel as a picture: red, the file name centred in white bold, the
// kind's label at its lower left in aqua.
std::unique_ptr<TBitmap> DrawNoticePicture(const std::string& caption, const std::string& kindCaption) {
    auto picture = std::make_unique<TBitmap>(kNoticeWidth, kNoticeHeight, pf32bit);
    TCanvas& c = *picture->Canvas();
    c.Brush.Color = kNoticeRed;
    c.Brush.Style = bsSolid;
    c.FillRect(Rect(0, 0, kNoticeWidth, kNoticeHeight));
    c.Brush.Style = bsClear;
    c.Font.Name = kNoticeFace;
    c.Font.Height = -16;
    c.Font.Style = fsBold;
    c.Font.Color = clWhite;
    const TTextSize size = c.TextExtent(caption);
    c.TextOut((kNoticeWidth - size.cx) / 2, (kNoticeHeight - size.cy) / 2, caption);
    c.Font.Height = -11;
    c.Font.Style = 0;
    c.Font.Color = kNoticeAqua;
    c.TextOut(2, kNoticeHeight - c.TextExtent(kindCaption).cy - 1, kindCaption);
    return picture;
}

}  // namespace

void TForm1::SetMaterialCheckMode(bool forced) {
    script.materialCheckFlag = (forced || !PackMode()) ? 1 : 0;
    if (script.materialCheckFlag) CreateMissingMaterialLog();
}

bool TForm1::CreateMissingMaterialLog() {
    const std::string path = JoinPath(dataFolder, kMissingMaterialLogName);
    if (Files().Kind(path) == PathKind::File) Files().Remove(path);
    const FileHandle f = Files().Open(path, OpenMode::CreateNew);
    if (f == kNoFile) return false;
    return Files().Close(f);
}

void TForm1::AppendMissingMaterialLog(std::string_view name, std::string_view kind) {
    // Only the log made at start is written to: a missing one stays missing.
    const FileHandle f = Files().Open(JoinPath(dataFolder, kMissingMaterialLogName), OpenMode::Write);
    if (f == kNoFile) return;
    std::string line;
    line.append(kind).append(":\t").append(name).append("\r\n");
    if (Files().Seek(f, 0, SeekOrigin::End) >= 0) Files().Write(f, line.data(), line.size());
    Files().Close(f);
}

void TForm1::ReportMissingMaterial(QENScript& /*script*/, std::string_view path, std::string_view kind) {
    const std::string name = BareFileName(path);
    ShowMissingMaterial(name, kind);
    AppendMissingMaterialLog(name, kind);
}

void TForm1::ShowMissingMaterial(std::string_view name, std::string_view kind) {
    MatNotFoundCatLabel = " [ " + std::string(kind) + " ] ";
    MatNotFoundLbl.caption = std::string(name);
    MatNotFoundLbl.visible = true;
    MatNotFoundLbl.picture.reset();
    RepaintChildArea(MatNotFoundLbl.bounds);
    // A new report shows for its own five seconds: enabling the timer
    // restarts its count.
    MatNotFoundTimer.SetEnabled(true);
}

void TForm1::MatNotFoundTimerTimer() {
    MatNotFoundTimer.SetEnabled(false);
    if (!MatNotFoundLbl.visible) return;
    MatNotFoundLbl.visible = false;
    MatNotFoundLbl.picture.reset();
    // What the panel covered comes back from the stage.
    RedrawRect(0, MatNotFoundLbl.bounds);
}

void TForm1::PaintMissingMaterialNotice(TBitmap& screen, const TRect& area) {
    if (!MatNotFoundLbl.visible) return;
    TRect r;
    if (!IntersectRects(&r, area, MatNotFoundLbl.bounds)) return;
    if (!MatNotFoundLbl.picture) MatNotFoundLbl.picture = DrawNoticePicture(MatNotFoundLbl.caption, MatNotFoundCatLabel);
    const TRect from = Rect(r.Left - MatNotFoundLbl.bounds.Left, r.Top - MatNotFoundLbl.bounds.Top,
                            r.Right - MatNotFoundLbl.bounds.Left, r.Bottom - MatNotFoundLbl.bounds.Top);
    screen.Canvas()->CopyRect(r, *MatNotFoundLbl.picture->Canvas(), from);
}

}  // namespace qen
