#pragma once
// The tile-break transition's per-tile state and its draws from the main
// window's table of random bytes.
#include <array>
#include <cstdint>
#include <span>

namespace qen {

// One 4x4 tile of the screen in flight.
struct TileRecord {
    uint8_t flags = 0;   // bit 0 done; bits 2 and 3 an arriving tile
    uint8_t shape0 = 0;  // row masks of rows 0 (high nibble) and 1
    uint8_t shape1 = 0;  // rows 2 and 3
    int16_t x = 0, y = 0;
    int16_t vx = 0, vy = 0;
    int16_t ax = 0, ay = 0;
};

inline constexpr uint8_t kTileDone = 0x01;
inline constexpr uint8_t kTileArriving = 0x0C;
inline constexpr uint8_t kSquareShape0 = 0xFF, kSquareShape1 = 0xFF;
inline constexpr uint8_t kRoundShape0 = 0x6F, kRoundShape1 = 0xF6;

// 1,024 bytes and a cursor that runs on from one transition to the next, so
// no two runs look alike.
class RandomBytes {
public:
    RandomBytes();
    void Use(std::span<const uint8_t> table);
    int Draw() { return table_[cursor_++ % table_.size()]; }
    // draw % n, with no byte taken when n is 0.
    int Mod(int n) { return n > 0 ? Draw() % n : 0; }
    uint32_t Cursor() const { return cursor_; }
    void SetCursor(uint32_t c) { cursor_ = c; }

private:
    std::array<uint8_t, 1024> table_{};
    uint32_t cursor_ = 0;
};

}  // namespace qen
