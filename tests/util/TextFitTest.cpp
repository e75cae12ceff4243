/*
 * Checks how text is made to fit a width, by cutting it with dots or by shrinking the characters,
 * and how an outline is built from eight copies of a text. The mesh tests share a fixture in which
 * the fitting component is a child of the mesh it changes: text goes in through the component and
 * the result is read from it or from the mesh. Limits in the dot tests are measured on a separate
 * mesh, so they hold for whatever font is loaded. The outline test runs on a frame clock, because
 * its results are read after a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Camera.h"
#include "engine/TextMesh.h"
#include "tests/util/FrameClock.h"
#include "util/CustomTextMesh.h"
#include "util/TextBitmapfont.h"
#include "util/TextOutline.h"

namespace {

// Measures on a mesh of its own, so no scaled parent enters the result. The size has to be the
// fixture's 0.5 for the widths to be comparable.
float WidthOf(const std::string& s, float characterSize) {
    TextMesh probe;
    probe.SetCharacterSize(characterSize);
    probe.SetText(s);
    return probe.GetWidth();
}

class TextFitTest : public ::testing::Test {
  protected:
    Node root{"root"};
    TextMesh* mesh = nullptr;
    CustomTextMesh* fit = nullptr;
    TextFitTest() {
        root.SetActive(true);
        mesh = root.AddChild<TextMesh>("score");
        mesh->SetCharacterSize(0.5f);
        fit = mesh->AddChild<CustomTextMesh>();
    }
};

}  // namespace

TEST_F(TextFitTest, ReplaceDotCutsTheLastCharacterOfATextOneCharacterTooWide) {
    // The limit is the width of the expected result itself, so a width equal to the limit has to
    // count as fitting.
    const std::string text = "ABCDEFGHIW";
    const float cut = WidthOf("ABCDEFGHI..", 0.5f);
    // Guards the premise: if W were no wider than two dots, the whole text would fit and no cut
    // would be tested.
    ASSERT_GT(WidthOf(text, 0.5f), cut);
    fit->m_isReplaceDot = true;
    fit->m_maxWitdh = cut;
    fit->SetText(text);
    EXPECT_EQ(fit->text(), "ABCDEFGHI..");
    // A text that fits is left whole; one that never fits ends as "..".
    fit->SetText("AB");
    EXPECT_EQ(fit->text(), "AB");
    fit->m_maxWitdh = 0.001f;
    fit->SetText("Hello");
    EXPECT_EQ(fit->text(), "..");
}

TEST_F(TextFitTest, ReplaceDotKeepsMultiByteCharactersWhole) {
    fit->m_isReplaceDot = true;
    // In UTF-8 é and à take two bytes each, so a cut that counted bytes could end inside a letter.
    fit->m_maxWitdh = WidthOf("Déjà..", 0.5f);
    fit->SetText("Déjà vu");
    EXPECT_EQ(fit->text(), "Déjà..");
}

TEST_F(TextFitTest, AutoSizeLandsWhereAStepByStepShrinkStops) {
    fit->m_isAutoSize = true;
    int shrunk = 0;
    for (const std::string text : {"12", "123456", "1234567890123", "99,999,999"}) {
        for (float maxWidth : {0.4f, 1.0f, 2.5f}) {
            // The same component serves all twelve pairs, so each fit has to start again from 0.5
            // and not from the size the last pair left.
            fit->m_maxWitdh = maxWidth;
            fit->SetText(text);
            // The plain loop: from the original size down in 0.001 steps.
            TextMesh ref;
            ref.SetText(text);
            float size = 0.5f;
            ref.SetCharacterSize(size);
            while (ref.GetWidth() > maxWidth) {
                size -= 0.001f;
                ref.SetCharacterSize(size);
                // The floor is tested after the subtraction, so the loop can stop at about 0.01
                // with the text still too wide.
                if (size <= 0.01f) break;
            }
            // Compared exactly: a size worked out as 0.5 - n * 0.001 could differ in the last bits
            // from this repeated subtraction.
            EXPECT_EQ(mesh->characterSize(), size) << text << " in " << maxWidth;
            shrunk += size < 0.5f ? 1 : 0;
        }
    }
    // Keeps the comparison from passing on texts that fitted anyway.
    EXPECT_GE(shrunk, 4);
    // A short text gets the original size back.
    fit->SetText("1");
    EXPECT_EQ(mesh->characterSize(), 0.5f);
}

TEST_F(TextFitTest, WidthIsInWorldUnits) {
    fit->SetText("1234");
    float local = mesh->GetWidth();
    ASSERT_GT(local, 0);
    // The scale sits above the mesh, so the component has to include inherited scale: a local
    // width of 1.5 would be reported as 3.
    root.SetLocalScale({2, 2, 1});
    EXPECT_FLOAT_EQ(fit->GetWidth(), 2 * local);
}

TEST(TextBitmapfont, AutoSizeShrinksToTheBoxAndGrowsBack) {
    TextBitmapfont text;
    text.sizeDelta = {200, 60};
    text.SetFontSize(40);
    text.m_isAutoSize = true;
    text.SetText("12345678901234567890");
    EXPECT_LT(text.fontSize(), 40);
    EXPECT_LE(text.GetTextWidth(), 200);
    int shrunk = text.fontSize();
    // A size set directly is kept even with auto size on, which lets the next size up be measured.
    text.SetFontSize(shrunk + 1);
    EXPECT_GT(text.GetTextWidth(), 200);  // the largest size that fits
    text.SetFontSize(shrunk);
    // The text grows back to 40 although SetFontSize was given two smaller values since, so those
    // do not replace the size to return to.
    text.SetText("12");
    EXPECT_EQ(text.fontSize(), 40);
    // Off: the size stays.
    text.m_isAutoSize = false;
    text.SetText("12345678901234567890");
    EXPECT_EQ(text.fontSize(), 40);
}

TEST(TextOutline, EightCopiesFollowTheTextOnePixelAround) {
    FrameClock clock;
    Camera camera;
    camera.SetActive(true);
    TextMesh* text = clock.root.AddChild<TextMesh>("title");
    text->SetText("Orion");
    text->color = {1, 1, 1, 0.5f};
    text->sortingOrder = 10;
    text->SetPosition({1, 2, 0});
    auto* outline = text->AddChild<TextOutline>();
    outline->outlineColor = {0.2f, 0.1f, 0, 1};
    clock.Step(1.0f / 60);

    ASSERT_EQ(outline->childCount(), 8u);
    const float pixel = 1 / camera.pixelsPerUnit();
    for (int i = 0; i < 8; ++i) {
        TextMesh* c = outline->copy(i);
        EXPECT_EQ(c->name(), "outline");
        EXPECT_EQ(c->text(), "Orion");
        EXPECT_EQ(c->color, (Color{0.2f, 0.1f, 0, 0.25f}));  // alpha squared
        // One below the text's 10, so the copies are drawn behind it.
        EXPECT_EQ(c->sortingOrder, 9);
        Vector2 o = TextOutline::Offset(i);
        EXPECT_NEAR(c->position().x, 1 + o.x * pixel, 1e-4);
        EXPECT_NEAR(c->position().y, 2 + o.y * pixel, 1e-4);
    }
    // The copies follow changes after the frame's updates.
    text->SetText("Lyra");
    text->SetPosition({0, 0, 0});
    clock.Step(1.0f / 60);
    EXPECT_EQ(outline->copy(3)->text(), "Lyra");
    // With the text at the origin the position is the bare offset, which for copy 2 is one pixel
    // to the right.
    EXPECT_NEAR(outline->copy(2)->position().x, pixel, 1e-4);

    outline->dead();
    clock.Step(1.0f / 60);
    EXPECT_EQ(outline->childCount(), 0u);
}
