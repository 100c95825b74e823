/*
 * Draws small scenes offscreen and compares single pixels of the result. A test adds nodes to the
 * fixture's scene, calls frame to render it into an Image, and reads that with pixelAt, whose y
 * runs upwards like the design's. Unless a test sets its own design size, one unit is one pixel of
 * the 200 x 100 target and untouched pixels are opaque black. Samples are placed so that a
 * shifted, turned or mirrored picture gives another colour, with a small tolerance where blending
 * rounds. Placeholder, decode and log counts cover what pixels cannot show, and the last test
 * looks at a window's renderer instead.
 */
#include "tests/engine/platform/RenderTestSupport.h"

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/support/CaseName.h"

#include <SDL.h>

namespace eng {
namespace {

struct AnchorCase {
    const char* name;
    Vec2 anchor;
    // The position minus the anchor times the size: for the middle anchor 100 - 0.5 * 20 = 90 and
    // 50 - 0.5 * 10 = 45, for the top right 80 and 40.
    int left, bottom;  // where a 20 x 10 sprite at (100, 50) must start
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const AnchorCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the drawing fixture with the case parameter; each case gets its own engine, scene and
// renderer.
class SpriteAnchor : public RenderTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(SpriteAnchor, RedSpriteLandsAtItsPositionByItsAnchor) {
    const AnchorCase& c = GetParam();
    Sprite* sprite = Sprite::createWithTexture(solidTexture(20, 10, kRed));
    sprite->setAnchorPoint(c.anchor);
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    const Image image = frame();
    EXPECT_EQ(pixelAt(image, c.left, c.bottom), kRed) << c.name;
    // The last pixel inside is at left + 19 and bottom + 9, since the sprite is 20 x 10. This
    // sample and the five around it fix all four edges to the pixel.
    EXPECT_EQ(pixelAt(image, c.left + 19, c.bottom + 9), kRed) << c.name;
    EXPECT_EQ(pixelAt(image, c.left - 1, c.bottom), kBlack) << c.name;
    EXPECT_EQ(pixelAt(image, c.left + 20, c.bottom + 9), kBlack) << c.name;
    EXPECT_EQ(pixelAt(image, c.left, c.bottom - 1), kBlack) << c.name;
    EXPECT_EQ(pixelAt(image, c.left, c.bottom + 10), kBlack) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Renderer, SpriteAnchor,
                         ::testing::Values(AnchorCase{"middle", {0.5f, 0.5f}, 90, 45},
                                           AnchorCase{"bottom left", {0, 0}, 100, 50},
                                           AnchorCase{"top right", {1, 1}, 80, 40}),
                         eng::testsupport::CaseName());

// Left half red, right half green: shows which way a picture was turned or mirrored.
Texture2D* leftRedRightGreen(int w, int h) {
    // Integer halves: at a width of 40, columns 0 to 19 are red and 20 to 39 green. An odd width
    // would give green the extra column.
    return makeTexture(w, h, [w](int x, int) { return x < w / 2 ? kRed : kGreen; });
}

// Top half blue, bottom half white.
Texture2D* topBlueBottomWhite(int w, int h) {
    // Rows are counted from the top, so the low row numbers are the upper half, although y runs
    // upwards when the result is sampled.
    return makeTexture(w, h, [h](int, int row) { return row < h / 2 ? kBlue : kWhite; });
}

TEST_F(RenderTest, RotationTurnsTheSpriteClockwise) {
    struct Turn {
        float degrees;
        // emptyAt catches a sprite that did not turn: (110, 50) lies inside the unturned 40 x 10
        // sprite, which covers x 80 to 119, but outside the one turned by 90 degrees, which covers
        // x 95 to 104.
        Vec2 redAt, greenAt, emptyAt;  // the left end, the right end, beyond the short side
    };
    // Clockwise by 90 degrees takes the left end to the top, so red is found 15 units above the
    // centre at (100, 65). The rows for 270 and -90 expect the same ends, as both are the same
    // turn.
    const Turn turns[] = {{90, {100, 65}, {100, 35}, {110, 50}},
                          {180, {115, 50}, {85, 50}, {100, 60}},
                          {270, {100, 35}, {100, 65}, {110, 50}},
                          {-90, {100, 35}, {100, 65}, {90, 50}}};
    Sprite* sprite = Sprite::createWithTexture(leftRedRightGreen(40, 10));
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    for (const Turn& t : turns) {
        // The one sprite is reused, so the table holds only if setRotation replaces the angle
        // instead of adding to it.
        sprite->setRotation(t.degrees);
        const Image image = frame();
        EXPECT_EQ(pixelAt(image, t.redAt.x, t.redAt.y), kRed) << t.degrees;
        EXPECT_EQ(pixelAt(image, t.greenAt.x, t.greenAt.y), kGreen) << t.degrees;
        EXPECT_EQ(pixelAt(image, t.emptyAt.x, t.emptyAt.y), kBlack) << t.degrees;
    }
}

TEST_F(RenderTest, FlipsMirrorTheSprite) {
    Sprite* flippedX = Sprite::createWithTexture(leftRedRightGreen(40, 10));
    flippedX->setPosition(50, 50);
    flippedX->setFlippedX(true);
    Sprite* flippedY = Sprite::createWithTexture(topBlueBottomWhite(10, 40));
    flippedY->setPosition(150, 50);
    flippedY->setFlippedY(true);
    scene->addChild(flippedX);
    scene->addChild(flippedY);
    const Image image = frame();
    // The sprite covers x 30 to 69 and its left half was red, so green at 35 shows the mirroring.
    // In the other sprite the white half must have moved to the top.
    EXPECT_EQ(pixelAt(image, 35, 50), kGreen);
    EXPECT_EQ(pixelAt(image, 65, 50), kRed);
    EXPECT_EQ(pixelAt(image, 150, 65), kWhite);
    EXPECT_EQ(pixelAt(image, 150, 35), kBlue);
}

TEST_F(RenderTest, OpacityAndColourCascadeFromParents) {
    Node* parent = Node::create();
    // Half opacity on a parent that draws nothing itself must reach its child: white at 128 of 255
    // over black gives about 128 per channel, the same as opacity set on the sprite directly.
    parent->setOpacity(128);
    scene->addChild(parent);
    Sprite* half = Sprite::createWithTexture(solidTexture(10, 10, kWhite));
    half->setPosition(20, 50);
    parent->addChild(half);
    Sprite* own = Sprite::createWithTexture(solidTexture(10, 10, kWhite));
    own->setPosition(60, 50);
    own->setOpacity(128);
    scene->addChild(own);
    Sprite* tinted = Sprite::createWithTexture(solidTexture(10, 10, kWhite));
    tinted->setPosition(100, 50);
    // The colour multiplies the picture, so white times (255, 0, 0) is pure red and can be
    // compared exactly.
    tinted->setColor(Color3B{255, 0, 0});
    scene->addChild(tinted);
    Node* solo = Node::create();
    solo->setOpacity(128);
    // With the cascade off, the parent's 128 stays with the parent and the child is drawn fully
    // white.
    solo->setCascadeOpacityEnabled(false);
    scene->addChild(solo);
    Sprite* uncascaded = Sprite::createWithTexture(solidTexture(10, 10, kWhite));
    uncascaded->setPosition(140, 50);
    solo->addChild(uncascaded);
    const Image image = frame();
    EXPECT_TRUE(near(pixelAt(image, 20, 50), Color4B{128, 128, 128, 255}))
        << pixelAt(image, 20, 50);
    EXPECT_TRUE(near(pixelAt(image, 60, 50), Color4B{128, 128, 128, 255}))
        << pixelAt(image, 60, 50);
    EXPECT_EQ(pixelAt(image, 100, 50), kRed);
    EXPECT_EQ(pixelAt(image, 140, 50), kWhite);
}

TEST_F(RenderTest, AdditiveBlendingAddsLight) {
    // Added first so that it lies under the three sprites. Its green is what the additive ones
    // must keep and the normal one must cover.
    scene->addChild(LayerColor::create(Color4B{0, 255, 0, 255}));
    Sprite* normal = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    normal->setPosition(50, 50);
    Sprite* additive = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    additive->setPosition(150, 50);
    additive->setBlendMode(BlendMode::ADDITIVE);
    Sprite* dimAdditive = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    dimAdditive->setPosition(100, 50);
    dimAdditive->setBlendMode(BlendMode::ADDITIVE);
    // Opacity scales the light that is added: 255 * 128 / 255 = 128 of red, while the green below
    // stays at 255.
    dimAdditive->setOpacity(128);
    scene->addChild(normal);
    scene->addChild(additive);
    scene->addChild(dimAdditive);
    const Image image = frame();
    EXPECT_EQ(pixelAt(image, 50, 50), kRed);
    EXPECT_EQ(pixelAt(image, 150, 50), (Color4B{255, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(image, 100, 50), Color4B{128, 255, 0, 255}))
        << pixelAt(image, 100, 50);
}

TEST_F(RenderTest, RotatedAtlasFrameDrawsUpright) {
    // The 20 x 10 picture (left red, right green) is stored turned 90 degrees clockwise in a
    // 10 x 20 atlas region: its left end at the top of the region.
    Texture2D* atlas = makeTexture(16, 24, [](int x, int row) {
        // Blue fills the atlas outside the 10 x 20 region, so a lookup that strays over its edge
        // shows as a colour the picture does not have.
        if (x >= 10 || row >= 20) return Color4B{0, 0, 255, 255};
        return row < 10 ? kRed : kGreen;
    });
    // The rectangle is the region as stored, 10 wide and 20 high, while the last argument is the
    // upright size. The flag tells the two apart, and the content size must follow the upright
    // one.
    SpriteFrame* frame20x10 =
        SpriteFrame::create(atlas, Rect(0, 0, 10, 20), true, Vec2::ZERO, Size(20, 10));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame20x10);
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    Image image = frame();
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    // Upright, the sprite covers x 90 to 109, so 91 and 108 lie just inside its ends.
    EXPECT_EQ(pixelAt(image, 91, 50), kRed);
    EXPECT_EQ(pixelAt(image, 108, 50), kGreen);
    EXPECT_EQ(pixelAt(image, 100, 56), kBlack);  // 10 high, not 20
    EXPECT_EQ(pixelAt(image, 89, 50), kBlack);
    // Flips and turns of the node apply to the upright picture.
    struct Pose {
        bool flipX;
        float degrees;
        Vec2 redAt, greenAt;
    };
    // The flip comes before the turn: mirrored, red is at the right end, and 90 degrees clockwise
    // takes that end to the bottom, (100, 42). At 45 degrees the left end moves up and to the
    // left, to about (94, 56).
    for (const Pose& p :
         {Pose{true, 0, {108, 50}, {91, 50}}, Pose{false, 90, {100, 58}, {100, 42}},
          Pose{true, 90, {100, 42}, {100, 58}}, Pose{false, 45, {94, 56}, {106, 44}}}) {
        sprite->setFlippedX(p.flipX);
        sprite->setRotation(p.degrees);
        image = frame();
        EXPECT_EQ(pixelAt(image, p.redAt.x, p.redAt.y), kRed) << p.flipX << " " << p.degrees;
        EXPECT_EQ(pixelAt(image, p.greenAt.x, p.greenAt.y), kGreen) << p.flipX << " " << p.degrees;
    }
}

TEST_F(RenderTest, TrimmedFrameKeepsItsOffset) {
    // A 10 x 10 stored part of a 30 x 10 frame, 10 units right of the frame's centre.
    SpriteFrame* trimmed = SpriteFrame::create(solidTexture(10, 10, kRed), Rect(0, 0, 10, 10),
                                               false, Vec2(10, 0), Size(30, 10));
    Sprite* sprite = Sprite::createWithSpriteFrame(trimmed);
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    Image image = frame();
    // The part is centred at 100 + 10 = 110 and covers x 105 to 114, so the sprite's own position
    // stays empty. Mirrored, the offset becomes -10 and the centre 90.
    EXPECT_EQ(pixelAt(image, 110, 50), kRed);
    EXPECT_EQ(pixelAt(image, 100, 50), kBlack);
    sprite->setFlippedX(true);  // the offset is mirrored with the picture
    image = frame();
    EXPECT_EQ(pixelAt(image, 90, 50), kRed);
    EXPECT_EQ(pixelAt(image, 110, 50), kBlack);
}

TEST_F(RenderTest, MissingPictureDrawsAPlaceholderLoggedOnce) {
    Sprite* missing = Sprite::create("no_such_picture.png");
    // A missing file still gives a sprite, so code that goes on to position or name it keeps
    // working.
    ASSERT_NE(missing, nullptr);
    // The log line is searched for by this name below.
    missing->setName("hero");
    missing->setPosition(100, 50);
    scene->addChild(missing);
    Image image = frame();
    // Drawn twice on purpose: the placeholder count rises with each frame, to 2, while the log
    // line must appear once.
    image = frame();
    int magenta = 0;
    for (int y = 30; y < 70; ++y) {
        // Adds the comparison as 0 or 1 over a 40 x 40 area. The threshold asks for a clearly
        // visible mark without fixing its size or shape.
        for (int x = 80; x < 120; ++x) magenta += pixelAt(image, x, y) == Color4B{255, 0, 255, 255};
    }
    EXPECT_GT(magenta, 200);
    EXPECT_EQ(renderer->getPlaceholderCount(), 2u);
    int lines = 0;
    for (const std::string& line : harness.logLines()) lines += line.find("'hero'") != line.npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(RenderTest, OnlyAPictureAskedForAndNotFoundDrawsThePlaceholder) {
    Sprite* empty = Sprite::create();  // never given a picture: draws nothing
    empty->setPosition(40, 50);
    // Having no picture must not hide the children. This 4 x 4 child is centred on (40, 50), so
    // red is found there and (46, 50), beyond it, shows that the parent paints nothing.
    empty->addChild(Sprite::createWithTexture(solidTexture(4, 4, kRed)));
    scene->addChild(empty);
    Sprite* noFrame = Sprite::createWithSpriteFrameName("no_such_frame.png");
    noFrame->setPosition(100, 50);
    scene->addChild(noFrame);
    Sprite* kept = Sprite::createWithTexture(solidTexture(10, 10, kGreen));
    kept->setPosition(160, 50);
    kept->setSpriteFrame("no_such_frame.png");  // keeps the picture it has
    scene->addChild(kept);
    Image image = frame();
    EXPECT_EQ(pixelAt(image, 40, 50), kRed);
    EXPECT_EQ(pixelAt(image, 46, 50), kBlack);
    EXPECT_EQ(pixelAt(image, 160, 50), kGreen);
    // Three sprites without a newly found picture, but only the one that asked and has nothing to
    // show is counted.
    EXPECT_EQ(renderer->getPlaceholderCount(), 1u);
    EXPECT_TRUE(noFrame->isPictureMissing());
    noFrame->setTexture(solidTexture(6, 6, kBlue));  // found later: the box goes away
    image = frame();
    EXPECT_FALSE(noFrame->isPictureMissing());
    EXPECT_EQ(pixelAt(image, 100, 50), kBlue);
    // The count adds up over frames, so staying at 1 means the second frame drew no placeholder.
    EXPECT_EQ(renderer->getPlaceholderCount(), 1u);
}

TEST_F(RenderTest, ChildrenWithNegativeZDrawBehindTheirParent) {
    Sprite* parent = Sprite::createWithTexture(solidTexture(20, 20, kRed));
    parent->setPosition(100, 50);
    Sprite* behind = Sprite::createWithTexture(solidTexture(20, 20, kGreen));
    // A child's position starts at the parent's lower left corner, so (10, 10) is the centre of
    // the 20 x 20 parent. The green child covers exactly the same pixels, and any other drawing
    // order would show it at (95, 45).
    behind->setPosition(10, 10);
    parent->addChild(behind, -1);
    Sprite* front = Sprite::createWithTexture(solidTexture(4, 4, kBlue));
    front->setPosition(10, 10);
    parent->addChild(front, 1);
    scene->addChild(parent);
    const Image image = frame();
    EXPECT_EQ(pixelAt(image, 95, 45), kRed);
    EXPECT_EQ(pixelAt(image, 100, 50), kBlue);
}

TEST_F(RenderTest, StretchPolicyMapsTheDesignAreaExactly) {
    // A 100 x 50 design stretched onto the 200 x 100 target: every unit is 2 x 2 pixels.
    Director::getInstance()->setDesignResolutionSize(100, 50, ResolutionPolicy::EXACT_FIT);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(10, 5, kRed));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(20, 10);
    scene->addChild(sprite);
    const Image image = frame();
    // From (20, 10), a 10 x 5 sprite covers pixels 40 to 59 across and 20 to 29 up; the samples
    // take the first and last pixel inside and the ones just outside.
    EXPECT_EQ(pixelAt(image, 40, 20), kRed);
    EXPECT_EQ(pixelAt(image, 59, 29), kRed);
    EXPECT_EQ(pixelAt(image, 60, 20), kBlack);
    EXPECT_EQ(pixelAt(image, 40, 30), kBlack);
    EXPECT_EQ(pixelAt(image, 39, 20), kBlack);
    // A touch at a window pixel maps back onto the same design point.
    const Vec2 design = Director::getInstance()->convertFrameToDesign(Vec2(40, 100 - 20));
    // Window y runs downwards, so the pixel at height 20 is row 80 from the top: 40 / 2 = 20 and
    // 50 - 80 / 2 = 10.
    EXPECT_EQ(design, Vec2(20, 10));
}

TEST_F(RenderTest, HiddenNodesAndTheirChildrenAreNotDrawn) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    sprite->setPosition(100, 50);
    // The child is centred on its parent's lower left corner, (95, 45), and is 40 x 40, so it
    // would cover both sample points. The one at (90, 40) lies outside the parent and tests the
    // child alone.
    sprite->addChild(Sprite::createWithTexture(solidTexture(40, 40, kGreen)));
    sprite->setVisible(false);
    scene->addChild(sprite);
    const Image image = frame();
    EXPECT_EQ(pixelAt(image, 100, 50), kBlack);
    EXPECT_EQ(pixelAt(image, 90, 40), kBlack);
}

TEST_F(RenderTest, AFrameOfAnotherShapeIsFittedWithBarsAndMappedBack) {
    // A square frame in a 200 x 100 target, as a window widened by the player.
    Director* director = Director::getInstance();
    // Only the frame size changes; the render target keeps its 200 x 100 pixels. The square fits
    // at full height, which leaves (200 - 100) / 2 = 50 columns of bar on each side and the
    // picture in columns 50 to 149.
    director->setFrameSize(100, 100);
    director->setDesignResolutionSize(100, 100, ResolutionPolicy::EXACT_FIT);
    scene->addChild(LayerColor::create(kRed, 100, 100));
    const Image image = frame();
    EXPECT_EQ(pixelAt(image, 49, 50), kBlack) << "left bar";
    EXPECT_EQ(pixelAt(image, 50, 50), kRed);
    EXPECT_EQ(pixelAt(image, 149, 99), kRed);
    EXPECT_EQ(pixelAt(image, 150, 50), kBlack) << "right bar";
    // Mapping back takes off the bar: 100 - 50 = 50. A point on the left bar gives 20 - 50 = -30,
    // and the negative x tells the caller that it missed the frame.
    const Vec2 middle = renderer->outputToFrame(Vec2(100, 50));
    EXPECT_FLOAT_EQ(middle.x, 50.0f);
    EXPECT_FLOAT_EQ(middle.y, 50.0f);
    EXPECT_LT(renderer->outputToFrame(Vec2(20, 50)).x, 0.0f) << "a point on a bar";
}

// A picture loaded from a file is decoded by its first upload, once, however often it is drawn.
// One whose body turns out damaged draws as nothing (what lies under it shows), with one log
// line, and is no missing picture.
TEST_F(RenderTest, AFilePictureDecodesOnItsFirstDrawAndADamagedOneDrawsTransparent) {
    Image white;
    ASSERT_TRUE(white.initWithRawData(10, 10, std::vector<uint8_t>(10 * 10 * 4, 255)));
    std::vector<uint8_t> png = white.encodePng();
    const std::string soundPath = harness.getWritableDir() + "sound.png";
    ASSERT_TRUE(white.saveToFile(soundPath));
    // A PNG ends with a 12-byte closing chunk, preceded by the 4-byte checksum of the data, so the
    // 20th byte from the end still belongs to the data. The header is untouched, which is why the
    // width can be read as 10 further down.
    png[png.size() - 20] ^= 0x5A;  // inside the compressed data
    const std::string damagedPath = harness.getWritableDir() + "damaged.png";
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(png, damagedPath));

    // The counter is shared by the whole process, so only the difference from this value means
    // anything.
    const uint64_t before = Image::getDecodeCount();
    Sprite* sound = Sprite::create(soundPath);
    Sprite* damaged = Sprite::create(damagedPath);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->getContentSize().width, 10);
    sound->setPosition(50, 50);
    damaged->setPosition(150, 50);
    // Lies under the damaged sprite and is larger, so blue at (150, 50) shows that the sprite left
    // no mark, neither black nor a placeholder.
    LayerColor* under = LayerColor::create(Color4B{0, 0, 255, 255}, 20, 20);
    under->setPosition(140, 40);
    scene->addChild(under);
    scene->addChild(sound);
    scene->addChild(damaged);
    // Creating the sprites has read their sizes but decoded nothing yet.
    EXPECT_EQ(Image::getDecodeCount(), before);

    Image image = frame();
    // The failed attempt counts as a decode too. The second frame must not repeat it, or a damaged
    // file would cost a decode on each frame.
    EXPECT_EQ(Image::getDecodeCount(), before + 2);
    image = frame();
    EXPECT_EQ(Image::getDecodeCount(), before + 2);
    EXPECT_EQ(pixelAt(image, 50, 50), kWhite);
    EXPECT_EQ(pixelAt(image, 150, 50), kBlue);
    EXPECT_EQ(renderer->getPlaceholderCount(), 0u);
    int lines = 0;
    for (const std::string& line : harness.logLines()) {
        lines += line.find("damaged.png do not decode") != line.npos;
    }
    EXPECT_EQ(lines, 1);
}

// Only a window's renderer has background loads decode their pixels: an offscreen one (tests,
// screenshots) draws rarely, so its pictures decode when it first draws them. The window is one
// of SDL's dummy video driver, which needs no display.
TEST_F(RenderTest, BackgroundLoadsDecodeAheadWhileAWindowRendererLives) {
    // The fixture's offscreen renderer already exists here, so it alone does not turn decoding
    // ahead on.
    EXPECT_FALSE(TextureCache::isDecodingAhead());
    // Override priority is needed because an SDL_VIDEODRIVER variable in the environment would win
    // over a hint of normal priority.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // The result is kept and checked later, so that the hint is reset even when the start fails
    // and the assertion leaves the test.
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_TRUE(video) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("decode ahead", 0, 0, 64, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner scope ends the renderer before its window is destroyed, and lets the check
        // after it see the state with no window renderer left.
        std::unique_ptr<Renderer> windowRenderer = Renderer::createForWindow(window);
        ASSERT_NE(windowRenderer, nullptr);
        EXPECT_TRUE(TextureCache::isDecodingAhead());
        // An offscreen renderer that comes and goes must not switch off what the living window
        // renderer has switched on.
        std::unique_ptr<Renderer> offscreen = Renderer::createOffscreen(8, 8);
        offscreen.reset();
        EXPECT_TRUE(TextureCache::isDecodingAhead());
    }
    EXPECT_FALSE(TextureCache::isDecodingAhead());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace eng
