// The tile-break transition: the screen cut into 4x4 tiles that fall, fly or
// scatter away (types 0 to 6) or fly in and land (types 7 and 8), one frame
// at a time until no tile moves.
#include <algorithm>
#include <cstring>

#include "effects/FramePacer.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendTables.h"
#include "graphics/StageSurfaces.h"

namespace qen {

namespace {

constexpr int kTile = 4;
constexpr int kLastTileType = 8;

// The run of pixels of a 4-bit row mask (bit 3 leftmost); masks whose bits
// are not contiguous draw nothing.
constexpr uint8_t kRunFirst[16] = {0, 3, 2, 2, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
// Mask 6 (0110) starts at pixel 1 and runs for 2; mask 5 (0101) has a gap and gets length 0.
constexpr uint8_t kRunPixels[16] = {0, 1, 1, 2, 1, 0, 2, 3, 1, 0, 0, 0, 2, 0, 3, 4};

// The round shape has row masks 6, F, F, 6, a full tile without its four corner pixels.
void SetShape(TileRecord& t, bool round) {
    t.shape0 = round ? kRoundShape0 : kSquareShape0;
    t.shape1 = round ? kRoundShape1 : kSquareShape1;
}

// The tile's shape from source at (sx, sy) into dest at (dx, dy); both
// places lie wholly inside their bitmaps.
void CopyTile(TBitmap& dest, int32_t dx, int32_t dy, const TBitmap& source, int32_t sx, int32_t sy,
              const TileRecord& t) {
    // Each byte holds two rows, the upper one in the high nibble. Only the run's pixels are
    // copied, 4 bytes each, so what lies under the cut corners stays visible.
    const uint8_t rows[4] = {uint8_t(t.shape0 >> 4), uint8_t(t.shape0 & 15), uint8_t(t.shape1 >> 4),
                             uint8_t(t.shape1 & 15)};
    for (int r = 0; r < kTile; ++r) {
        const int n = kRunPixels[rows[r]];
        if (n == 0) continue;
        const int first = kRunFirst[rows[r]];
        std::memcpy(dest.ScanLine(dy + r) + size_t(dx + first) * 4, source.ScanLine(sy + r) + size_t(sx + first) * 4,
                    size_t(n) * 4);
    }
}

struct Grid {
    int32_t columns = 0, rows = 0;
    int32_t W = 0, H = 0;  // the bounds of every tile position: the BaseStage bitmap
};

// Sends a tile away from the centre, up or down and left or right by its quadrant. The range of
// random speeds grows towards the middle: column 20 draws from 0 to 4 and column 60 from 0 to 14,
// before scaling. In the outermost columns and rows the range is 0 and Mod takes no byte.
void StartType6(TileRecord& t, int32_t i, int32_t j, const Grid& g, RandomBytes& rnd) {
    const bool upper = j < g.rows / 2, left = i < g.columns / 2;
    const int q = upper ? j / 8 : (g.rows - j) / 8;
    const int d = left ? i / 4 : (g.columns - i) / 4;
    const int sign = left ? -1 : 1;
    const int scale = upper ? 2 : 4;  // the lower half moves twice as fast
    const int vsign = upper ? -1 : 1;
    int vx = sign * scale * rnd.Mod(d);
    int vy = vsign * scale * rnd.Mod(q);
    // Type 6 never changes its velocity later, so a tile at rest would keep the transition running
    // for good. Adding half the scale makes the second try at least 1 pixel in the upper half and
    // 2 in the lower.
    if (vx == 0 && vy == 0) {
        vx = sign * (scale * rnd.Mod(d) + scale / 2);
        vy = vsign * (scale * rnd.Mod(q) + scale / 2);
    }
    t.vx = int16_t(vx);
    t.vy = int16_t(vy);
}

// Sets each tile on its home cell with its first velocity, row by row, in the index order that the
// frame loops use. Records are reset first because the vector is reused between transitions.
void StartTiles(std::vector<TileRecord>& tiles, uint32_t type, const Grid& g, RandomBytes& rnd) {
    for (int32_t j = 0; j < g.rows; ++j)
        for (int32_t i = 0; i < g.columns; ++i) {
            TileRecord& t = tiles[size_t(j) * size_t(g.columns) + size_t(i)];
            t = TileRecord{};
            t.x = int16_t(kTile * i);
            t.y = int16_t(kTile * j);
            SetShape(t, false);
            switch (type) {
            case 0: SetShape(t, true); break;
            // The tiles with the farthest to go start fastest: with 120 rows the top one gets 120
            // / 32 + 1 = 4 and the bottom one 1. Types 2 to 4 do the same for their own
            // directions. The 3 is the start of the counter MoveLeaving adds to.
            case 1: t.vy = int16_t((g.rows - j) / 32 + 1); t.ay = 3; break;
            case 2: t.vy = int16_t(-(j / 32) - 1); t.ay = 3; break;
            case 3: t.vx = int16_t((g.columns - i) / 48 + 1); t.ax = 3; break;
            case 4: t.vx = int16_t(-(i / 48) - 1); t.ax = 3; break;
            case 5:
                if (i < g.columns / 2) {
                    // For type 5, ax is not an acceleration but the sideways speed the tile takes
                    // at frame 24: 0 to 2 on the left half, 0 to -2 on the right.
                    t.ax = int16_t(rnd.Draw() % 3);
                    SetShape(t, true);
                } else {
                    t.ax = int16_t(-(rnd.Draw() % 3));
                }
                break;
            case 6: StartType6(t, i, j, g, rnd); break;
            case 7:
            case 8: {
                t.flags |= kTileArriving;
                const int v = rnd.Draw() % 40 + 11;
                // The tile starts one full width beyond its home, to the right for type 7 and to
                // the left for type 8. Here ax counts the re-entries MoveArriving may grant.
                t.x = int16_t(type == 7 ? kTile * i + g.W : kTile * i - g.W);
                t.vx = int16_t(type == 7 ? -v : v);
                t.ax = int16_t(rnd.Draw() % 3);
                SetShape(t, true);
                break;
            }
            default: break;
            }
        }
}

// One frame's change of velocities of the leaving types.
void MoveLeaving(TileRecord& t, uint32_t type, int k, RandomBytes& rnd) {
    switch (type) {
    case 0:
        // A tile hangs still until a draw releases it, roughly one frame in four. It then falls at
        // 2 to 7 with a sideways speed of 1 to 3, and vy is never 0 again, so no further release
        // byte is drawn.
        if (t.vy == 0 && rnd.Draw() % 4 == 0) {
            t.vy = int16_t(rnd.Draw() % 6 + 2);
            const int speed = t.vy / 3 + 1;
            t.vx = int16_t(rnd.Draw() % 2 == 0 ? speed : -speed);
        }
        if (rnd.Draw() % 6 == 0) t.vx = int16_t(-t.vx);
        break;
    case 1:
    case 2: {
        // ay counts in quarters: each full 4 adds 2 to the speed and the remainder is carried
        // over. Starting from 3, the first 1 drawn gives 4, a gain of 2 and a remainder of 0. ax
        // works alike for types 3 and 4.
        t.ay = int16_t(t.ay + rnd.Draw() % 2);
        const int gain = (t.ay >> 2) * 2;
        t.vy = int16_t(type == 1 ? t.vy + gain : t.vy - gain);
        t.ay &= 3;
        if (rnd.Draw() % 2 == 0) t.vx = int16_t(rnd.Draw() % 3 - 1);
        if (rnd.Draw() % 6 == 0) t.vx = int16_t(-t.vx);
        break;
    }
    case 3:
    case 4: {
        t.ax = int16_t(t.ax + rnd.Draw() % 3);
        const int gain = (t.ax >> 2) * 2;
        t.vx = int16_t(type == 3 ? t.vx + gain : t.vx - gain);
        t.ax &= 3;
        if (rnd.Draw() % 2 == 0) t.vy = int16_t(rnd.Draw() % 3 - 1);
        if (rnd.Draw() % 6 == 0) t.vy = int16_t(-t.vy);
        break;
    }
    case 5:
        // Type 5 passes through stages: trembling in place up to frame 50, with one push by ax at
        // frame 24, then sideways drift up to 100, then vertical drift.
        if (k <= 50) {
            if (k == 24) {
                t.vx = t.ax;
                t.vy = t.ay;
                break;
            }
            switch (rnd.Draw() % 6) {
            case 1: {
                const int d = rnd.Draw() % 2;
                t.vx = int16_t(d);
                t.vy = int16_t(1 - d);
                break;
            }
            case 0: case 2: case 3: t.vx = int16_t(-t.vx); t.vy = int16_t(-t.vy); break;
            default: break;
            }
        } else if (k <= 100) {
            if (rnd.Draw() % 2 == 0) t.vx = int16_t(rnd.Draw() % 5 - 2);
            if (rnd.Draw() % 6 == 0) t.vx = int16_t(-t.vx);
        } else {
            if (rnd.Draw() % 2 == 0) t.vy = int16_t(rnd.Draw() % 3 - 1);
            if (rnd.Draw() % 6 == 0) t.vy = int16_t(-t.vy);
            // Speed is only added in the direction the tile already has, so the tiles gather pace
            // sideways and leave the screen, which ends the loop.
            if (k > 125) t.vx = int16_t(t.vx < 0 ? t.vx - rnd.Draw() % 4 : t.vx + rnd.Draw() % 4);
        }
        break;
    default: break;
    }
}

// The whole tile must fit, because CopyTile does no clipping of its own.
bool Inside(int x, int y, const Grid& g) { return x >= 0 && x + kTile <= g.W && y >= 0 && y + kTile <= g.H; }

// An arriving tile not yet landed: one that flew past its place re-enters
// from the edge, at most ax more times, and after frame 50 is set on a
// course that lands exactly.
void MoveArriving(TileRecord& t, uint32_t type, int32_t i, int k, const Grid& g, RandomBytes& rnd) {
    const int home = kTile * i;
    // At 11 or more pixels a frame a tile can jump over its landing zone, so passing the far edge
    // is an ordinary case. With ax at 2 it enters once more from the right edge, and the next miss
    // puts it on the exact course.
    if (type == 7 && t.x < 0) {
        t.vx = int16_t(-(rnd.Draw() % 42 + 15));
        t.ax = int16_t(t.ax - 1);
        if (t.ax <= 0 || k > 50) {
            t.ax = 0;
            const int speed = -t.vx;
            // Places the tile a whole number of steps from home and beyond the edge. With width
            // 640, home 400 and speed 20, n is 12 and x becomes 660, from which 13 steps end at
            // 400. The speed is at least 15, so the division is sound.
            const int n = (g.W - home) / speed;
            t.x = int16_t(home + speed * (n + 1));
        } else {
            t.x = int16_t(g.W);
        }
    } else if (type == 8 && t.x > g.W) {
        t.vx = int16_t(rnd.Draw() % 42 + 15);
        t.ax = int16_t(t.ax - 1);
        if (t.ax <= 0 || k > 50) {
            t.ax = 0;
            const int n = home / t.vx;
            t.x = int16_t(home - t.vx * (n + 1));
        } else {
            t.x = 0;
        }
    }
    // A small hop in about one frame of three. The caller puts y back on the home row before each
    // call, so the hops do not add up.
    t.vy = int16_t(rnd.Draw() % 3 == 0 ? rnd.Draw() % 7 - 3 : 0);
}

}  // namespace

// Fills the table at once, so draws have varied bytes even if Use is never called.
RandomBytes::RandomBytes() {
    TransitionRandom r;
    for (uint8_t& b : table_) b = uint8_t(r.Next());
}

// The bytes are copied, so the caller's table need not outlive the call. A short table is padded
// with zeros, and the cursor keeps its place.
void RandomBytes::Use(std::span<const uint8_t> table) {
    std::fill(table_.begin(), table_.end(), 0);
    std::copy_n(table.begin(), std::min(table.size(), table_.size()), table_.begin());
}

// Each frame repaints the background, moves and draws the tiles and presents the result. It ends
// after a frame without a moving tile or when PresentFrame returns true; either way ShowNewStage
// puts up the finished picture.
bool StageEffects::TileBreakTransition(const TransitionCall& call) {
    const TRect& screen = call.screen;
    const uint32_t type = call.type;
    // Types past the last set no motion: no tile would ever leave.
    if (type > kLastTileType) return ShowNewStage(screen);
    TBitmap& base = *stage_.BaseStage;
    const TBitmap& oldStage = *stage_.OldStage;
    const TBitmap& newStage = *stage_.NewStage;
    Grid g;
    g.W = base.Width();
    g.H = base.Height();
    // The grid of the configured stage, cut to the pictures the tiles come
    // from (the display area can be smaller than the stage).
    const int32_t gridColumns = TileGrid.records ? TileGrid.columns : screen.Right / kTile;
    const int32_t gridRows = TileGrid.records ? TileGrid.rows : screen.Bottom / kTile;
    g.columns = std::min({gridColumns, oldStage.Width() / kTile, newStage.Width() / kTile, g.W / kTile});
    g.rows = std::min({gridRows, oldStage.Height() / kTile, newStage.Height() / kTile, g.H / kTile});
    if (g.columns <= 0 || g.rows <= 0) return ShowNewStage(screen);
    tiles_.resize(size_t(g.columns) * size_t(g.rows));
    StartTiles(tiles_, type, g, randomBytes);

    const bool arriving = type >= 7;
    const size_t total = tiles_.size();
    // Once more than this many tiles have landed, the stragglers may be set home. Of 19200 tiles
    // that leaves fewer than 150. Below 128 tiles the threshold equals the total, is never
    // exceeded, and each tile lands by itself.
    const size_t threshold = total - total / 128;
    size_t doneCount = 0;
    FramePacer pacer;
    bool moving = true;
    for (int k = 0; moving; ++k) {
        const uint32_t deadline = pacer.Next(uint32_t(call.timing.ms));
        // Leaving tiles carry the old picture and uncover the new one; arriving tiles bring the
        // new one over the old. The copy also wipes the tiles of the frame before.
        CopyStageRect(base, arriving ? oldStage : newStage, screen);
        moving = false;
        if (!arriving) {
            if (type == 5 && k == 49)
                for (TileRecord& t : tiles_) SetShape(t, true);
            // Tiles that are done still take random bytes here, so the sequence depends on the
            // whole grid and not on how many tiles remain.
            for (TileRecord& t : tiles_) MoveLeaving(t, type, k, randomBytes);
            for (int32_t j = 0; j < g.rows; ++j)
                for (int32_t i = 0; i < g.columns; ++i) {
                    TileRecord& t = tiles_[size_t(j) * size_t(g.columns) + size_t(i)];
                    if (t.flags & kTileDone) continue;
                    moving = true;
                    t.x = int16_t(t.x + t.vx);
                    t.y = int16_t(t.y + t.vy);
                    // A tile is finished as soon as any part of it crosses the edge, and it is not
                    // drawn in that frame.
                    if (!Inside(t.x, t.y, g)) {
                        t.flags |= kTileDone;
                        continue;
                    }
                    CopyTile(base, t.x, t.y, oldStage, kTile * i, kTile * j, t);
                    // The velocity is applied a second time after drawing, so a tile covers twice
                    // its velocity per frame. The next frame's test catches a step that ends
                    // outside.
                    t.x = int16_t(t.x + t.vx);
                    t.y = int16_t(t.y + t.vy);
                }
        } else {
            // doneCount is still the previous frame's here; it is counted afresh below.
            const bool settle = k > 100 && doneCount > threshold;
            for (int32_t j = 0; j < g.rows; ++j)
                for (int32_t i = 0; i < g.columns; ++i) {
                    TileRecord& t = tiles_[size_t(j) * size_t(g.columns) + size_t(i)];
                    if (settle) {
                        t.flags |= kTileDone;
                        t.x = int16_t(kTile * i);
                        t.y = int16_t(kTile * j);
                    }
                    t.y = int16_t(kTile * j);
                    if (t.flags & kTileDone) SetShape(t, false);
                    else MoveArriving(t, type, i, k, g, randomBytes);
                }
            doneCount = 0;
            for (int32_t j = 0; j < g.rows; ++j)
                for (int32_t i = 0; i < g.columns; ++i) {
                    TileRecord& t = tiles_[size_t(j) * size_t(g.columns) + size_t(i)];
                    if (t.flags & kTileDone) {
                        ++doneCount;
                    } else {
                        // Set even if the tile lands in this frame. That gives one more frame, in
                        // which the landed tiles are drawn square and the picture closes without
                        // gaps.
                        moving = true;
                        t.x = int16_t(t.x + t.vx);
                        t.y = int16_t(t.y + t.vy);
                        const int hx = kTile * i, hy = kTile * j;
                        // The zone reaches from 3 pixels before home to 7 past it. A hop of at
                        // most 3 stays within the vertical part, so x alone decides the landing.
                        if (t.x > hx - 4 && t.x < hx + 8 && t.y > hy - 4 && t.y < hy + 8) {
                            t.flags |= kTileDone;
                            t.x = int16_t(hx);
                            t.y = int16_t(hy);
                            t.vx = t.vy = 0;
                            ++doneCount;
                        }
                    }
                    if (Inside(t.x, t.y, g)) CopyTile(base, t.x, t.y, newStage, kTile * i, kTile * j, t);
                }
        }
        if (PresentFrame(false, screen, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

}  // namespace qen
