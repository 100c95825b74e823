#include "tools/gemart/HazardArt.h"

#include <cmath>
#include <cstdio>  // snprintf for numbered frame names

namespace {

using Color = GemCanvas::Color;
constexpr int kCell = 68;
constexpr float kPi = 3.14159265f;

std::string numbered(const char* format, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

uint8_t alphaOf(float share) {
    return static_cast<uint8_t>(std::fmax(0.0f, std::fmin(255.0f, 255.0f * share)));
}

// A virus strike: green spikes burst from the gem and fade (t in 0..1).
GemCanvas virusStrike(float t) {
    GemCanvas c(kCell, kCell);
    const float radius = 12 + 20 * t;
    c.fill(GemCanvas::star(34, 34, 8, radius, radius * 0.45f, t * 30),
           Color{110, 220, 50, alphaOf(0.9f - 0.6f * t)});
    c.fill(GemCanvas::circle(34, 34, 6 + 4 * t), Color{40, 90, 20, alphaOf(0.8f - 0.5f * t)});
    return c;
}

// A virus arriving: a dark green ring closing in on the gem, drops on it (t in 0..1).
GemCanvas virusArrival(float t) {
    GemCanvas c(kCell, kCell);
    const float outer = 33 - 18 * t;
    c.fill(GemCanvas::ring(34, 34, outer, outer - 5), Color{60, 160, 30, alphaOf(0.5f + 0.5f * t)});
    for (int i = 0; i < 4; ++i) {
        const float a = i * kPi / 2 + t * kPi;
        c.fill(
            GemCanvas::circle(34 + outer * 0.7f * std::cos(a), 34 + outer * 0.7f * std::sin(a), 4),
            Color{150, 240, 80, alphaOf(0.9f)});
    }
    return c;
}

// Ice forming over a gem: a pale block growing from the bottom, with facets (t in 0..1).
GemCanvas iceForming(float t) {
    GemCanvas c(kCell, kCell);
    const float height = 6 + 56 * t;
    c.fill(GemCanvas::rect(3, 65 - height, 62, height), Color{190, 235, 255, 130});
    c.fill(GemCanvas::polygon({10, 64, 24, 64 - height * 0.8f, 30, 64}), Color{255, 255, 255, 120});
    c.fill(GemCanvas::polygon({40, 64, 52, 64 - height * 0.6f, 58, 64}), Color{255, 255, 255, 110});
    if (t >= 1.0f)
        c.fill(GemCanvas::polygon({10, 20, 20, 10, 24, 14, 14, 24}), Color{255, 255, 255, 200});
    return c;
}

// The ice wall sweeping over a frozen row: jagged white crystals across the board's width.
GemCanvas iceWall(float t) {
    const int width = 6 * kCell, height = kCell;
    GemCanvas c(width, height);
    const float reach = width * t;
    for (int i = 0; i * 24 < reach; ++i) {
        const float x = 12 + i * 24.0f;
        c.fill(GemCanvas::polygon({x - 10, 60, x, 8 + 6.0f * (i % 3), x + 10, 60}),
               Color{230, 248, 255, alphaOf(0.85f - 0.4f * t)});
    }
    return c;
}

// The wood spell: a brown-violet rune circle turning, leaves around it (t in 0..1).
GemCanvas woodSpell(float t) {
    GemCanvas c(kCell, kCell);
    c.fill(GemCanvas::ring(34, 34, 32, 28), Color{120, 60, 160, alphaOf(0.4f + 0.5f * t)});
    for (int i = 0; i < 3; ++i) {
        const float a = t * 2 * kPi + i * 2 * kPi / 3;
        const float x = 34 + 22 * std::cos(a), y = 34 + 22 * std::sin(a);
        c.fill(GemCanvas::polygon({x - 6, y, x, y - 9, x + 6, y, x, y + 9}),
               Color{150, 100, 40, 230});
    }
    c.fill(GemCanvas::rect(14, 64 - 40 * t, 40, 40 * t), Color{130, 80, 35, alphaOf(0.6f * t)});
    return c;
}

}  // namespace

GemCanvas grayCopy(const GemCanvas& picture) {
    GemCanvas gray = picture;
    std::vector<uint8_t>& px = gray.pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const auto y =
            static_cast<uint8_t>(0.299f * px[i] + 0.587f * px[i + 1] + 0.114f * px[i + 2]);
        px[i] = px[i + 1] = px[i + 2] = y;
    }
    return gray;
}

bool paintHazards(const std::string& outDir) {
    bool ok = true;
    auto save = [&](const GemCanvas& c, const std::string& name) {
        if (!c.savePng(outDir + "/" + name)) ok = false;
    };
    for (int n = 1; n <= 10; ++n) {
        const float t = (n - 1) / 9.0f;
        save(virusStrike(t), numbered(n < 10 ? "poisoning0_0%d.png" : "poisoning0_%d.png", n));
        save(virusArrival(t), numbered(n < 10 ? "poisoning1_0%d.png" : "poisoning1_%d.png", n));
    }
    for (int n = 0; n <= 10; ++n) {
        save(iceForming(n / 10.0f),
             numbered(n < 10 ? "ice_transformation0%d.png" : "ice_transformation%d.png", n));
    }
    for (int n = 11; n <= 18; ++n) save(iceWall((n - 10) / 8.0f), numbered("ice_wall1_%d.png", n));
    for (int n = 1; n <= 15; ++n) {
        save(woodSpell((n - 1) / 14.0f),
             numbered(n < 10 ? "lich_king_2_0%d.png" : "lich_king_2_%d.png", n));
    }
    // The ice shard a monster throws: a pale blue diamond with a white edge.
    GemCanvas shard(24, 24);
    shard.fill(GemCanvas::polygon({12, 0, 22, 12, 12, 24, 2, 12}), Color{230, 250, 255, 255});
    shard.fill(GemCanvas::polygon({12, 3, 19, 12, 12, 21, 5, 12}), Color{120, 200, 250, 255});
    save(shard, "negative_wizard1.png");
    return ok;
}
