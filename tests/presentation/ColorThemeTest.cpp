/*
 * Checks how the level number picks a colour template and how its three colours reach the
 * background. Levels are grouped into stages, and each stage takes the next template, starting
 * over after the last. Most tests replace the shipped themes with four known ones after reaching a
 * level, then call `prepareLevel` so that the index and the materials are worked out again. The
 * stage length belongs to the level generator and also decides which statue stands.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/BackgroundTheme.h"

namespace {

class ColorThemeTest : public GameFixture {
  protected:
    BackgroundTheme& colors() { return *gm().managers().backgroundTheme; }
    static Color shade(float v, float alpha = 1) { return {v, v / 2, v / 4, alpha}; }
    // Four templates told apart by their red; every colour stored half transparent.
    void useFourTemplates() {
        std::vector<ColorTemplate> four;
        for (int i = 0; i < 4; ++i) {
            float base = 0.1f + 0.2f * static_cast<float>(i);
            four.push_back({shade(base, 0.5f), shade(base + 0.05f, 0.5f), shade(base + 0.1f, 0.5f)});
        }
        colors().useThemes(std::move(four));
    }
    Material& pieceMaterial(size_t piece) {
        return *levels().backgrounds().at(piece)->getComponentInChildren<SpriteRenderer>()->material;
    }
};

}  // namespace

TEST_F(ColorThemeTest, EachStageTakesItsTemplateInTurn) {
    reachLevel();
    useFourTemplates();
    struct Case {
        int level, index;
    } cases[] = {{1, 0}, {5, 0}, {6, 1}, {20, 3}, {21, 0}, {41, 0}, {46, 1}};
    for (const Case& c : cases) {
        prepareLevel(c.level);
        EXPECT_EQ(colors().levelColorIndex(), c.index) << "level " << c.level;
        const ColorTemplate& t = colors().themes()[static_cast<size_t>(c.index)];
        EXPECT_EQ(colors().getStart(), t.start.withAlpha(1)) << "level " << c.level;
        EXPECT_EQ(colors().getColor1(), t.custom1.withAlpha(1));
        EXPECT_EQ(colors().getColor2(), t.custom2.withAlpha(1));
        EXPECT_EQ(state()["colorTemplate"], c.index);
    }
}

TEST_F(ColorThemeTest, TheColoursAreAlwaysOpaque) {
    reachLevel();
    useFourTemplates();
    // The template keeps its stored alpha of 0.5; only the colour handed out by the getters is
    // made opaque.
    EXPECT_EQ(colors().themes()[0].start.a, 0.5f);
    EXPECT_EQ(colors().getStart().a, 1.0f);
    EXPECT_EQ(colors().getColor1().a, 1.0f);
    EXPECT_EQ(colors().getColor2().a, 1.0f);
    EXPECT_EQ(colors().getStart().r, colors().themes()[0].start.r);
}

TEST_F(ColorThemeTest, BackgroundPiecesFormOneGradientFromStartOverColor1ToColor2) {
    reachLevel();
    useFourTemplates();
    // These levels lie in stages 0, 1 and 3, so the materials must be recoloured at each step.
    for (int level : {3, 8, 17}) {
        prepareLevel(level);
        Color start = colors().getStart(), c1 = colors().getColor1(), c2 = colors().getColor2();
        EXPECT_EQ(pieceMaterial(0).color("_Color"), start) << "level " << level;
        EXPECT_EQ(pieceMaterial(0).color("_Color2"), c1);
        // The second piece starts with the colour the first one ends on; otherwise a hard edge
        // would show where they meet.
        EXPECT_EQ(pieceMaterial(1).color("_Color"), c1);
        EXPECT_EQ(pieceMaterial(1).color("_Color2"), c2);
        EXPECT_NE(&pieceMaterial(0), &pieceMaterial(1)) << "each piece has a material of its own";
    }
}

TEST_F(ColorThemeTest, TheShippedThemesChangeWithTheStage) {
    reachLevel();
    ASSERT_FALSE(colors().themes().empty());
    Color first = pieceMaterial(0).color("_Color");
    EXPECT_EQ(first, colors().themes()[0].start.withAlpha(1)) << "the first level is dressed at start-up";
    // Level 6 is the first of the second stage, so it needs a second theme to differ from the
    // first.
    prepareLevel(6);
    ASSERT_GT(colors().themes().size(), 1u);
    EXPECT_NE(pieceMaterial(0).color("_Color"), first);
}

TEST_F(ColorThemeTest, ThePeriodIsTheLevelGeneratorsForBothStatueAndColours) {
    reachLevel();
    useFourTemplates();
    levels().setLevelPeriod(3);
    // Level 4 tells the periods apart: (4 - 1) / 3 = 1, while a period of five would still give 0.
    prepareLevel(4);
    EXPECT_EQ(colors().levelColorIndex(), 1);
    EXPECT_TRUE(levels().collaborators().statues[1]->activeSelf());
    EXPECT_FALSE(levels().collaborators().statues[0]->activeSelf());

    // A period below 1 (a broken setting) counts as five levels a stage, never a division by zero.
    for (int period : {0, -2}) {
        levels().setLevelPeriod(period);
        // With the fallback of five, level 6 gives (6 - 1) / 5 = 1, so colours and statue must
        // both be at index 1.
        prepareLevel(6);
        EXPECT_EQ(levels().levelPeriod(), 5) << "period " << period;
        EXPECT_EQ(colors().levelColorIndex(), 1) << "period " << period;
        EXPECT_TRUE(levels().collaborators().statues[1]->activeSelf()) << "period " << period;
    }
}
