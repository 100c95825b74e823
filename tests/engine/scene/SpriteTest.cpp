/*
 * Checks the state a Sprite takes on from a texture, a sprite frame or an explicit rectangle,
 * without rendering anything. The sprite's content size is the common thread: it follows the
 * texture, the frame's untrimmed size or an explicit size, and becomes zero without a picture.
 * Missing pictures and null arguments must leave a usable sprite and a log line.
 */
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

class SpriteTest : public ::testing::Test {
protected:
    EngineHarness harness;
    // Members are initialised in order, so the harness is up before the texture is created. The
    // buffer holds four bytes for each of the 64 by 32 pixels.
    Texture2D* texture = Texture2D::create(64, 32, std::vector<uint8_t>(64 * 32 * 4, 0));
};

TEST_F(SpriteTest, AMissingPictureGivesAnEmptySpriteAndALogLine) {
    Sprite* sprite = Sprite::create("no_such_picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_TRUE(harness.hasLogLine("no_such_picture.png"));
    // An unknown frame name also yields a sprite rather than null, so callers need not check the
    // pointer.
    Sprite* framed = Sprite::createWithSpriteFrameName("no_such_frame.png");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getSpriteFrame(), nullptr);
    EXPECT_TRUE(harness.hasLogLine("no_such_frame.png"));
}

TEST_F(SpriteTest, ATextureSetsTheContentSizeAndTheAnchorIsCentred) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 100);
    // The anchor is the middle, so the box starts half the size before the position: 100 - 32 = 68
    // and 100 - 16 = 84.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(68, 84, 64, 32));
}

TEST_F(SpriteTest, AFrameBringsItsRectangleTrimAndUntrimmedSize) {
    SpriteFrame* frame =
        SpriteFrame::create(texture, Rect(8, 4, 10, 20), true, Vec2(1, -2), Size(30, 16));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getTexture(), texture);
    EXPECT_EQ(sprite->getSpriteFrame(), frame);
    EXPECT_EQ(sprite->getTextureRect(), Rect(8, 4, 10, 20));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1, -2));
    // The untrimmed size wins over the 10 by 20 rectangle, so layout does not shift when a picture
    // was trimmed.
    EXPECT_EQ(sprite->getContentSize(), Size(30, 16));
    // Without an untrimmed size a rotated frame is as wide as its stored height.
    Sprite* bare =
        Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 10, 20), true));
    EXPECT_EQ(bare->getContentSize(), Size(20, 10));
}

TEST_F(SpriteTest, TextureRectFlipsAndBlend) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setTextureRect(Rect(0, 0, 16, 16), false, Size(20, 20));
    // The content size is given separately here and need not match the 16 by 16 rectangle cut from
    // the texture.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    sprite->setFlippedX(true);
    sprite->setBlendMode(BlendMode::ADDITIVE);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
    EXPECT_EQ(sprite->getBlendMode(), BlendMode::ADDITIVE);
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_TRUE(harness.hasLogLine("null sprite frame"));
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
}

}  // namespace
}  // namespace eng
