// gemart: paints the board's pictures (gems and their greyscale copies, special-gem
// decorations and the hypercube's particle emitter, markers, effects, destruction frames,
// grade pictures, the board background and frame, the hazards' frames) into an asset folder.
// Every gem colour has its own shape, so the colours can be told apart without colour vision.
#include "tools/gemart/GemCanvas.h"
#include "tools/gemart/HazardArt.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Color = GemCanvas::Color;
using Inside = GemCanvas::Inside;

constexpr int kCell = 68;
constexpr float kPi = 3.14159265f;

// Set in main before the first painter runs; save and paintHypercubeParticle build their paths
// from it.
std::string g_outDir;
// Starts true and is only ever cleared, so one failed picture does not stop the rest but still
// decides the exit status.
bool g_ok = true;

void save(const GemCanvas& canvas, const std::string& name) {
    if (!canvas.savePng(g_outDir + "/" + name)) g_ok = false;
}

// A gem picture and its greyscale copy ("gem_red.png" and "gem_red_gray.png").
void saveGem(const GemCanvas& canvas, const std::string& name) {
    save(canvas, name);
    // Cutting at the last dot drops the extension, which the suffix then puts back.
    save(grayCopy(canvas), name.substr(0, name.rfind('.')) + "_gray.png");
}

// The format must take exactly one int. Results longer than 127 characters are cut off by
// snprintf.
std::string numbered(const char* format, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// A factor below 1 scales a channel towards black; from 1 upwards, the part above 1 is the share
// of the way to white. A channel of 110 becomes 49 at 0.45 and 175 at 1.45. The alpha of c is
// ignored in favour of the parameter.
Color shade(Color c, float factor, uint8_t alpha = 255) {
    auto channel = [factor](uint8_t v) {
        const float out = factor >= 1.0f ? v + (255 - v) * (factor - 1.0f) : v * factor;
        return static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, out)));
    };
    return Color{channel(c.r), channel(c.g), channel(c.b), alpha};
}

// A shape of the gem outline scaled by s about (cx, cy).
using Shape = Inside (*)(float cx, float cy, float s);

// At scale 1 this is 50 wide and 60 high, which leaves room in the 68 pixel cell for the shadow
// that paintGem puts below it.
Inside diamond(float cx, float cy, float s) {
    return GemCanvas::polygon({cx, cy - 30 * s, cx + 25 * s, cy, cx, cy + 30 * s, cx - 25 * s, cy});
}
Inside disc(float cx, float cy, float s) {
    return GemCanvas::circle(cx, cy, 28 * s);
}
Inside triangle(float cx, float cy, float s) {
    // An inner radius of 0 makes star return a plain polygon. The tip is 33 from the centre but
    // the base only 16.5, so the centre moves down 4 to balance the shape in the cell.
    return GemCanvas::star(cx, cy + 4 * s, 3, 33 * s, 0, 0);
}
Inside square(float cx, float cy, float s) {
    return GemCanvas::rect(cx - 25 * s, cy - 25 * s, 50 * s, 50 * s);
}
Inside starShape(float cx, float cy, float s) {
    // Moved down 2 because the top point reaches 32 up while the two lower points reach only about
    // 26 down.
    return GemCanvas::star(cx, cy + 2 * s, 5, 32 * s, 14 * s, 0);
}
Inside hexagon(float cx, float cy, float s) {
    // The turn of 30 degrees is half the step between corners, so flat sides face up and down.
    return GemCanvas::star(cx, cy, 6, 29 * s, 0, 30);
}
Inside octagon(float cx, float cy, float s) {
    // Half of the 45 degree step again, to put a flat side on top.
    return GemCanvas::star(cx, cy, 8, 29 * s, 0, 22.5f);
}

// Builds the gem from back to front, each layer blended over the last, so the order must stay. The
// dark full-size shape remains visible as a rim around the base colour, which is drawn at 0.86 of
// the size; the lighter patch and the white dot sit up and to the left, like a reflection.
void paintGem(GemCanvas& c, Shape shape, Color base) {
    const float m = kCell / 2.0f;
    c.fill(shape(m, m + 1.5f, 1.0f), Color{0, 0, 0, 90});  // shadow
    c.fill(shape(m, m, 1.0f), shade(base, 0.45f));
    c.fill(shape(m, m, 0.86f), base);
    c.fill(shape(m - 3, m - 4, 0.5f), shade(base, 1.45f, 170));
    c.fill(GemCanvas::circle(m - 8, m - 10, 3.5f), Color{255, 255, 255, 220});
}

// Renders the text twice, once with an outline and once plain, and lays the plain one on top. If
// the font or the rendering fails, it clears g_ok and returns a transparent 1 x 1 canvas, so
// callers can use the result without a check. SDL_ttf must be running before the call.
GemCanvas textPicture(const char* text, int sizePt, Color fillColor, Color outlineColor) {
    GemCanvas canvas(1, 1);
    TTF_Font* font = TTF_OpenFont(GEMART_FONT, sizePt);
    if (font == nullptr) {
        std::fprintf(stderr, "gemart: font %s: %s\n", GEMART_FONT, TTF_GetError());
        g_ok = false;
        return canvas;
    }
    const int outlinePx = 4;
    TTF_SetFontOutline(font, outlinePx);
    SDL_Surface* back = TTF_RenderUTF8_Blended(
        font, text, SDL_Color{outlineColor.r, outlineColor.g, outlineColor.b, 255});
    // The outline setting belongs to the font and would apply to the front text too if it were not
    // reset.
    TTF_SetFontOutline(font, 0);
    SDL_Surface* front =
        TTF_RenderUTF8_Blended(font, text, SDL_Color{fillColor.r, fillColor.g, fillColor.b, 255});
    TTF_CloseFont(font);
    if (back == nullptr || front == nullptr) {
        std::fprintf(stderr, "gemart: cannot render '%s': %s\n", text, TTF_GetError());
        g_ok = false;
        return canvas;
    }
    // Converts to the byte order GemCanvas uses, then copies row by row, because a surface's pitch
    // may be larger than its width times 4.
    auto toCanvas = [](SDL_Surface* surface) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        GemCanvas out(rgba->w, rgba->h);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            std::copy(row, row + rgba->w * 4, out.pixels().begin() + y * rgba->w * 4);
        }
        SDL_FreeSurface(rgba);
        return out;
    };
    GemCanvas result = toCanvas(back);
    // The outlined text is 4 pixels larger on each side, so the plain text moves in by the same
    // amount to line up with it.
    result.blit(toCanvas(front), outlinePx, outlinePx);
    SDL_FreeSurface(back);
    SDL_FreeSurface(front);
    return result;
}

void paintGems() {
    struct GemPicture {
        const char* name;
        Shape shape;
        Color color;
    };
    const GemPicture gems[] = {
        {"gem_blue.png", diamond, {40, 110, 235, 255}},
        {"gem_green.png", disc, {50, 190, 70, 255}},
        {"gem_yellow.png", triangle, {245, 215, 40, 255}},
        {"gem_red.png", square, {225, 45, 45, 255}},
        {"gem_gold.png", starShape, {240, 165, 20, 255}},
        {"gem_mysterious.png", hexagon, {150, 70, 200, 255}},
        {"gem_stone.png", octagon, {130, 130, 135, 255}},
    };
    for (const GemPicture& gem : gems) {
        GemCanvas c(kCell, kCell);
        paintGem(c, gem.shape, gem.color);
        if (std::string(gem.name) == "gem_mysterious.png") {
            GemCanvas mark =
                textPicture("?", 30, Color{255, 255, 255, 255}, Color{60, 20, 90, 255});
            // Centred by its measured size, which depends on the font. After a failed rendering
            // this adds nothing visible and the gem is still saved.
            c.blit(mark, (kCell - mark.width()) / 2, (kCell - mark.height()) / 2);
        }
        if (std::string(gem.name) == "gem_stone.png") {
            // The remainders scatter the specks without a random source, so every run paints the
            // same stone: i = 1 lands at (25, 44.5), i = 2 at (30, 40).
            for (int i = 0; i < 6; ++i) {
                c.fill(
                    GemCanvas::circle(20 + 5.0f * ((i * 7) % 6), 22 + 4.5f * ((i * 5) % 6), 2.2f),
                    Color{80, 80, 85, 200});
            }
        }
        saveGem(c, gem.name);
    }
    // Wood: a crate of planks.
    GemCanvas wood(kCell, kCell);
    wood.fill(GemCanvas::rect(6, 6, 56, 56), Color{95, 55, 25, 255});
    // Planks start at y 9, 26 and 43 and are 14 high, so 3 pixels of the dark square show between
    // them as seams.
    for (int plank = 0; plank < 3; ++plank) {
        wood.fill(GemCanvas::rect(9, 9 + plank * 17.0f, 50, 14), Color{170, 110, 55, 255});
    }
    // The brace runs from corner to corner and has to come after the planks to lie across them.
    wood.fill(GemCanvas::polygon({9, 13, 13, 9, 59, 55, 55, 59}), Color{120, 72, 32, 255});
    saveGem(wood, "gem_wood.png");

    GemCanvas ice(kCell, kCell);
    // The block and the streak match iceForming at t = 1, where the height is 62 and the top is 65
    // - 62 = 3. Change both places together to keep them alike. The low alpha lets a picture
    // underneath show through.
    ice.fill(GemCanvas::rect(3, 3, 62, 62), Color{190, 235, 255, 130});
    ice.fill(GemCanvas::polygon({10, 20, 20, 10, 24, 14, 14, 24}), Color{255, 255, 255, 200});
    save(ice, "gem_ice.png");

    GemCanvas poison(kCell, kCell);
    poison.fill(GemCanvas::ring(34, 34, 30, 25), Color{120, 230, 60, 220});
    // Five drops, 72 degrees apart. Their outer edge is at 18 + 4 = 22, inside the ring's inner
    // radius of 25.
    for (int i = 0; i < 5; ++i) {
        const float a = i * 2 * kPi / 5;
        poison.fill(GemCanvas::circle(34 + 18 * std::cos(a), 34 + 18 * std::sin(a), 4),
                    Color{90, 200, 40, 210});
    }
    save(poison, "gem_poison.png");
}

// The hypercube's decoration: a particle emitter whose sparks swirl around the gem in every
// colour, grouped so they move with the gem when it falls.
void paintHypercubeParticle() {
    // The spark is plain white, built from a faint halo, a brighter core and a four-pointed star;
    // the tints come from the colour keys in the plist.
    GemCanvas spark(24, 24);
    spark.fill(GemCanvas::circle(12, 12, 11.5f), Color{255, 255, 255, 60});
    spark.fill(GemCanvas::circle(12, 12, 6.0f), Color{255, 255, 255, 140});
    spark.fill(GemCanvas::star(12, 12, 4, 11.5f, 2.5f, 0), Color{255, 255, 255, 255});
    save(spark, "shengnneng_spark.png");

    // Each start colour channel is 0.6 give or take 0.4, so it ranges from 0.2 to 1 and the sparks
    // differ in tint, then fade out towards white. The texture name must stay equal to the name
    // saved above.
    const char* const plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>maxParticles</key><integer>70</integer>
    <key>duration</key><real>-1</real>
    <key>emitterType</key><integer>1</integer>
    <key>positionType</key><integer>2</integer>
    <key>particleLifespan</key><real>1.0</real>
    <key>particleLifespanVariance</key><real>0.2</real>
    <key>angle</key><real>0</real>
    <key>angleVariance</key><real>180</real>
    <key>maxRadius</key><real>28</real>
    <key>maxRadiusVariance</key><real>3</real>
    <key>minRadius</key><real>3</real>
    <key>rotatePerSecond</key><real>240</real>
    <key>rotatePerSecondVariance</key><real>40</real>
    <key>startParticleSize</key><real>24</real>
    <key>startParticleSizeVariance</key><real>6</real>
    <key>finishParticleSize</key><real>8</real>
    <key>startColorRed</key><real>0.6</real>
    <key>startColorGreen</key><real>0.6</real>
    <key>startColorBlue</key><real>0.6</real>
    <key>startColorAlpha</key><real>1</real>
    <key>startColorVarianceRed</key><real>0.4</real>
    <key>startColorVarianceGreen</key><real>0.4</real>
    <key>startColorVarianceBlue</key><real>0.4</real>
    <key>finishColorRed</key><real>1</real>
    <key>finishColorGreen</key><real>1</real>
    <key>finishColorBlue</key><real>1</real>
    <key>finishColorAlpha</key><real>0</real>
    <key>textureFileName</key><string>shengnneng_spark.png</string>
    <key>blendFuncSource</key><integer>770</integer>
    <key>blendFuncDestination</key><integer>1</integer>
</dict>
</plist>
)";
    const std::string path = g_outDir + "/shengnneng.plist";
    FILE* file = std::fopen(path.c_str(), "wb");
    // The null test comes first, so fputs never gets a missing file.
    if (file == nullptr || std::fputs(plist, file) < 0) {
        std::fprintf(stderr, "gemart: cannot write %s\n", path.c_str());
        g_ok = false;
    }
    // Buffered text may reach the disk only at fclose, so its result counts as well. It also runs
    // after a failed write, to release the file.
    if (file != nullptr && std::fclose(file) != 0) g_ok = false;
}

void paintMarkers() {
    GemCanvas hint(kCell, kCell);
    hint.fill(GemCanvas::ring(34, 34, 34, 29), Color{255, 255, 255, 235});
    // The dark ring begins where the white one ends, at radius 29, so the marker keeps an edge on
    // pale pictures.
    hint.fill(GemCanvas::ring(34, 34, 29, 27), Color{40, 40, 40, 160});
    save(hint, "hinit.png");

    // The fire decoration sits 3 units right of and 7 above the gem's centre: the ring is
    // painted that much the other way, so it circles the gem.
    for (int n = 1; n <= 4; ++n) {
        GemCanvas fire(kCell, kCell);
        const float cx = 31, cy = 41;
        // The remainder runs 3, 2, 1, 0, so the flame shrinks from 1.1 to 0.8 over the four
        // frames, while the ring's alpha rises from 175 to 250. A fifth frame would take that
        // alpha past 255.
        const float flicker = 0.8f + 0.1f * ((n * 3) % 4);
        fire.fill(GemCanvas::ring(cx, cy, 27, 23),
                  Color{255, 120, 20, static_cast<uint8_t>(150 + 25 * n)});
        const float h = 12 * flicker;
        fire.fill(GemCanvas::polygon({cx + 14, cy - 20, cx + 19, cy - 20 - h, cx + 24, cy - 18}),
                  Color{255, 90, 10, 240});
        fire.fill(GemCanvas::circle(cx + 19, cy - 20, 4 * flicker), Color{255, 220, 60, 240});
        save(fire, numbered("gem_fire0%d.png", n));
    }
    for (int n = 1; n <= 6; ++n) {
        GemCanvas bolt(kCell, kCell);
        // The remainder counts down from 5 to 0, so alpha falls from 230 to 140 in steps of 18.
        // The white cores below stay opaque in every frame.
        const uint8_t alpha = static_cast<uint8_t>(140 + 18 * ((n * 5) % 6));
        bolt.fill(GemCanvas::rect(2, 31, 64, 6), Color{120, 230, 255, alpha});
        bolt.fill(GemCanvas::rect(31, 2, 6, 64), Color{120, 230, 255, alpha});
        bolt.fill(GemCanvas::rect(2, 33, 64, 2), Color{255, 255, 255, 255});
        bolt.fill(GemCanvas::rect(33, 2, 2, 64), Color{255, 255, 255, 255});
        save(bolt, numbered("gem_lightning0%d.png", n));
    }
    paintHypercubeParticle();
    for (int n = 1; n <= 4; ++n) {
        GemCanvas mark(kCell, kCell);
        // The inner radius shrinks with n, so the ring grows from 4 to 7 pixels thick as its alpha
        // rises from 150 to 240.
        mark.fill(GemCanvas::ring(34, 34, 33, 30 - n),
                  Color{255, 40, 40, static_cast<uint8_t>(120 + 30 * n)});
        save(mark, numbered("red4_0%d.png", n));
    }
}

void paintEffects() {
    for (int n = 1; n <= 13; ++n) {
        GemCanvas blast(80, 80);
        const float t = n / 13.0f;
        // Opaque up to frame 8, then fading: frame 9 has alpha 212 and frame 13 still has 42, so
        // the last picture is not blank.
        const uint8_t alpha = static_cast<uint8_t>(255 * (n < 9 ? 1.0f : (14 - n) / 6.0f));
        blast.fill(GemCanvas::circle(40, 40, 10 + 29 * t), Color{255, 110, 20, alpha});
        blast.fill(GemCanvas::circle(40, 40, 5 + 22 * t), Color{255, 220, 70, alpha});
        for (int i = 0; i < 6; ++i) {
            // Six sparks, 60 degrees apart, turn by 7 degrees a frame as they move outwards.
            const float a = (i * 60.0f + n * 7.0f) * kPi / 180.0f;
            blast.fill(GemCanvas::circle(40 + (12 + 24 * t) * std::cos(a),
                                         40 + (12 + 24 * t) * std::sin(a), 4),
                       Color{255, 250, 200, alpha});
        }
        // The two formats keep the number five digits long, as in fire_00009 and fire_00010.
        save(blast, numbered(n < 10 ? "fire_0000%d.png" : "fire_000%d.png", n));
    }
    for (int n = 1; n <= 9; ++n) {
        // Half a sine wave: the beam swells until frame 5 and shrinks again in mirror image.
        // Dividing by 10 rather than 9 keeps the last frame from dropping to zero strength.
        const float strength = std::sin(n / 10.0f * kPi);
        const uint8_t alpha = static_cast<uint8_t>(80 + 175 * strength);
        const float half = 6 + 16 * strength;
        // At full strength the beam is 2 * 22 = 44 wide, which fits the 48 pixel canvas.
        GemCanvas vertical(48, 500);
        vertical.fill(GemCanvas::rect(24 - half, 0, 2 * half, 500), Color{120, 220, 255, alpha});
        vertical.fill(GemCanvas::rect(21, 0, 6, 500), Color{255, 255, 255, alpha});
        save(vertical, numbered("effect_light_ (%d).png", n));
        GemCanvas horizontal(420, 48);
        horizontal.fill(GemCanvas::rect(0, 24 - half, 420, 2 * half), Color{120, 220, 255, alpha});
        horizontal.fill(GemCanvas::rect(0, 21, 420, 6), Color{255, 255, 255, alpha});
        save(horizontal, numbered("effect_light_h (%d).png", n));
    }
    // Radius 12 is what the formula in the loop below gives at t = 0, so this picture leads into
    // frame 1.
    GemCanvas start(90, 90);
    start.fill(GemCanvas::circle(45, 45, 12), Color{60, 0, 90, 200});
    save(start, "wood_00001.png");
    for (int n = 1; n <= 17; ++n) {
        GemCanvas dark(90, 90);
        const float t = n / 17.0f;
        // Grows from 12 to almost 44 midway and returns to 12, staying within the 45 pixels from
        // centre to edge.
        const float radius = 12 + 32 * std::sin(t * kPi);
        dark.fill(GemCanvas::circle(45, 45, radius), Color{50, 0, 80, 210});
        for (int i = 0; i < 3; ++i) {
            const float a = (i * 120.0f + n * 25.0f) * kPi / 180.0f;
            dark.fill(GemCanvas::circle(45 + radius * 0.6f * std::cos(a),
                                        45 + radius * 0.6f * std::sin(a), radius * 0.25f),
                      Color{200, 120, 255, 220});
        }
        save(dark, numbered(n < 10 ? "dark_0000%d.png" : "dark_000%d.png", n));
    }
    struct Destroy {
        const char* prefix;
        Color color;
    };
    const Destroy kinds[] = {{"destroy_", {230, 230, 230, 255}},
                             {"garnett_destroy1_", {255, 130, 30, 255}},
                             {"garnett_destroy0_", {120, 220, 255, 255}},
                             {"garnett_destroy2_", {220, 120, 255, 255}}};
    // All four kinds share one animation and differ only in file prefix and tint.
    for (const Destroy& kind : kinds) {
        for (int n = 1; n <= 10; ++n) {
            GemCanvas shards(kCell, kCell);
            // Over ten frames the shards move from 6.8 to 32 pixels out while alpha drops from 235
            // to 55. Tips that pass the cell's edge are clipped by the canvas.
            const float spread = 4 + 2.8f * n;
            const uint8_t alpha = static_cast<uint8_t>(255 - 20 * n);
            for (int i = 0; i < 6; ++i) {
                const float a = i * kPi / 3 + n * 0.1f;
                shards.fill(GemCanvas::star(34 + spread * std::cos(a), 34 + spread * std::sin(a), 3,
                                            6, 0, i * 40.0f),
                            Color{kind.color.r, kind.color.g, kind.color.b, alpha});
            }
            save(shards, std::string(kind.prefix) + numbered(n < 10 ? "0%d.png" : "%d.png", n));
        }
    }
}

// Each picture is as large as its rendered word with the outline, so the three differ in width.
void paintGrades() {
    save(textPicture("PERFECT!", 56, Color{255, 90, 200, 255}, Color{70, 0, 50, 255}),
         "pertect.png");
    save(textPicture("GREAT!", 56, Color{255, 200, 40, 255}, Color{90, 40, 0, 255}), "great.png");
    save(textPicture("GOOD!", 56, Color{90, 230, 90, 255}, Color{0, 60, 0, 255}), "good.png");
}

void paintBoard() {
    // Six columns by seven rows with a margin of 5 at the sides and 10 above and below: 418 x 496
    // pixels.
    const int width = 6 * kCell + 10, height = 7 * kCell + 20;
    GemCanvas board(width, height);
    board.fill(GemCanvas::rect(0, 0, width, height), Color{25, 30, 60, 235});
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 6; ++col) {
            const float x = 5 + col * kCell;
            // Row 0 is the bottom row: its top edge is at 496 - 78 = 418, and that of row 6 is at
            // 10.
            const float y = height - (10 + (row + 1) * kCell);  // top-left origin
            const bool light = (row + col) % 2 == 0;
            // The inset of 1 pixel on each side leaves lines of background 2 pixels wide between
            // neighbouring cells.
            board.fill(GemCanvas::rect(x + 1, y + 1, kCell - 2, kCell - 2),
                       light ? Color{60, 70, 120, 255} : Color{45, 52, 95, 255});
        }
    }
    save(board, "battle_board.png");
    // The frame drawn over the gems: the board's margin, so nothing that falls in from above
    // or flies past the edge covers it.
    GemCanvas frame(width, height);
    const Color rim{95, 108, 170, 255};
    const Color edge{20, 24, 48, 255};
    // The strips cover just the margins. The middle is never painted and stays transparent, so the
    // gems show through.
    for (const auto& strip :
         {GemCanvas::rect(0, 0, width, 10), GemCanvas::rect(0, height - 10, width, 10),
          GemCanvas::rect(0, 0, 5, height), GemCanvas::rect(width - 5, 0, 5, height)}) {
        frame.fill(strip, rim);
    }
    // These lines lie on the innermost pixels of the margin, such as y = 9 of 0 to 9, and must
    // follow the strips or be painted over.
    for (const auto& line :
         {GemCanvas::rect(4, 9, width - 8, 1), GemCanvas::rect(4, height - 10, width - 8, 1),
          GemCanvas::rect(4, 9, 1, height - 18), GemCanvas::rect(width - 5, 9, 1, height - 18)}) {
        frame.fill(line, edge);
    }
    save(frame, "battle_board_frame.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gemart OUTPUT_DIR\n");
        return 2;
    }
    // The folder must already exist, since the painters only open files in it.
    g_outDir = argv[1];
    // Has to precede paintGems and paintGrades, which both render text.
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "gemart: %s\n", TTF_GetError());
        return 1;
    }
    paintGems();
    paintMarkers();
    paintEffects();
    paintGrades();
    paintBoard();
    // The hazard pictures track failures on their own, so their result is merged into g_ok here.
    if (!paintHazards(g_outDir)) g_ok = false;
    TTF_Quit();
    return g_ok ? 0 : 1;
}
