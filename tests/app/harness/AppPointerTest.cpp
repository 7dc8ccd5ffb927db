/*
 * Drives a small one-scene game through GameRunner with script text or direct pointer calls, and
 * checks which buttons clicked and what the state command prints. The fixture builds the scene in
 * a callback handed to the session config. Each button's click appends its name to a shared list,
 * while state lines and error messages collect in two string streams. A test therefore runs a
 * script first and then reads the click list, the last output line or the error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"
#include "app/harness/GameRunner.h"
#include "app/harness/Script.h"
#include "app/runtime/HeadlessDisplay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Text.h"
#include "services/DeploymentSettings.h"

namespace fs = std::filesystem;

namespace {

// A one-scene game with buttons, driven by scripts as the headless runner drives the real one. At
// 1080x1920 the canvas scale is 1: canvas units are screen pixels.
class AppPointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        SessionConfig config;
        config.dataDir = dataDir_.path();
        // The config gets only the address of the settings, so the fixture has to keep them alive
        // as long as the runner.
        config.settings = &settings_;
        config.registerScenes = [this](SceneManager& scenes, GameContext&) {
            scenes.registerScene(0, [this](Scene& s) { build(s); });
        };
        std::string error;
        runner_ = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), out_, &error);
        ASSERT_TRUE(runner_) << error;
    }
    void TearDown() override {
        // The runner goes first, while everything it borrows still exists. Left to the destructor,
        // clicks_ would die before it, because members are destroyed in reverse order of
        // declaration.
        runner_.reset();
        Log::setEcho(true);
    }

    // The anchor picks a point of the canvas, from -1 to 1 on each axis with y upwards, and the
    // offset moves the centre from there. The click handler copies the name, since the parameter
    // is gone by the time a click arrives.
    Button* button(Scene& scene, GameObject* canvas, const std::string& name, Vec2 anchor, Vec2 offset,
                   const std::string& label) {
        GameObject* obj = scene.createObject(name, canvas);
        obj->transform().setLocalPosition({offset.x, offset.y, 0});
        auto* b = obj->addComponent<Button>();
        b->size = {200, 100};
        b->anchor = anchor;
        b->onClick = [this, name] { clicks_.push_back(name); };
        // Without a label no Text child is made, which is how "flat" comes to report an empty
        // text.
        if (!label.empty()) scene.createObject("label", obj)->addComponent<Text>()->setText(label);
        return b;
    }

    void build(Scene& scene) {
        GameObject* canvas = scene.createObject("Canvas");
        canvas->addComponent<Canvas>();
        // Top-left corner: its centre is 150 px right of and 100 px below the screen's top-left.
        button(scene, canvas, "okButton", {-1, 1}, {150, -100}, "OK");
        // Two of one name: the hidden one first.
        button(scene, canvas, "twin", {0, 0}, {-300, 0}, "hidden twin")->gameObject().setActive(false);
        button(scene, canvas, "twin", {0, 0}, {300, 0}, "shown twin");
        // A scale of zero leaves an active button with no area, so it counts as not visible.
        button(scene, canvas, "flat", {0, -1}, {0, 200}, "")
            ->gameObject()
            .transform()
            .setLocalScale({0, 0, 1});
        scene.createObject("title", canvas)->addComponent<Text>()->setText("MERGE ARMY");
        // A plain panel speaks for no text inside it; only buttons show their label.
        GameObject* panel = scene.createObject("panel", canvas);
        // Keeps the panel from catching touches meant for the buttons.
        panel->addComponent<Image>()->raycastTarget = false;
        scene.createObject("panelText", panel)->addComponent<Text>()->setText("inside");
    }

    // Gives the runner's exit code, or -1 when the script does not parse, which no test expects.
    int run(const std::string& source) {
        std::string error;
        auto script = Script::parse(source, &error);
        EXPECT_TRUE(script) << error;
        return script ? runner_->runScript(*script, err_) : -1;
    }

    // The output grows over the whole test, so only its last line is the newest state. With
    // nothing printed the parse throws and the test fails.
    nlohmann::json lastState() const {
        std::string text = out_.str(), line;
        std::istringstream in(text);
        std::string last;
        while (std::getline(in, line)) last = line;
        return nlohmann::json::parse(last);
    }

    DeploymentSettings settings_ = DeploymentSettings::defaults();
    TempDir dataDir_{"mergearmy-pointer"};
    std::ostringstream out_, err_;
    std::unique_ptr<GameRunner> runner_;
    std::vector<std::string> clicks_;
};

// The second tap is the mirror point, 1920 - 100 = 1820, and would click the button if y were
// counted from the bottom.
TEST_F(AppPointerTest, TapCountsPixelsFromTheTopLeft) {
    EXPECT_EQ(run("tap 150 100\ntap 150 1820\n"), 0) << err_.str();
    EXPECT_EQ(clicks_, (std::vector<std::string>{"okButton"}));
}

// The button is 200 by 100 around (150, 100), so (160, 110) is still on it and (900, 1800) is not.
TEST_F(AppPointerTest, DownMoveUpClicksOnlyWhenReleasedOnTheButton) {
    EXPECT_EQ(run("down 150 100\nmove 160 110\nup\ndown 150 100\nmove 900 1800\nup\n"), 0) << err_.str();
    EXPECT_EQ(clicks_, (std::vector<std::string>{"okButton"}));
}

// A caller of the runner (a benchmark, a test) presses without a script: the finger still reaches the game.
TEST_F(AppPointerTest, PointerCallsWithoutAScriptReachTheGame) {
    runner_->pointerDown({150, 100});
    runner_->pointerUp();
    EXPECT_EQ(clicks_, (std::vector<std::string>{"okButton"}));
}

TEST_F(AppPointerTest, PressTapsTheVisibleControlOfTheName) {
    EXPECT_EQ(run("press okButton\npress twin\n"), 0) << err_.str();
    EXPECT_EQ(clicks_, (std::vector<std::string>{"okButton", "twin"}));
    // Centre anchor plus offset: 540 + 300 = 840 across, 960 down.
    EXPECT_EQ(run("tap 840 960\n"), 0);  // where the shown twin is
    EXPECT_EQ(clicks_.size(), 3u);
}

TEST_F(AppPointerTest, PressOfAControlScaledToZeroIsAnError) {
    EXPECT_EQ(run("frames 1\npress flat\n"), 2);
    EXPECT_NE(err_.str().find("script line 2 (press flat): no visible control named 'flat'"),
              std::string::npos)
        << err_.str();
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(AppPointerTest, StateListsEveryNamedControlWithItsText) {
    EXPECT_EQ(run("state\n"), 0);
    auto ui = lastState()["ui"];
    EXPECT_EQ(ui["okButton"], (nlohmann::json{{"visible", true}, {"text", "OK"}}));
    EXPECT_EQ(ui["twin"], (nlohmann::json{{"visible", true}, {"text", "shown twin"}}));
    EXPECT_EQ(ui["flat"], (nlohmann::json{{"visible", false}, {"text", ""}}));
    EXPECT_EQ(ui["title"], (nlohmann::json{{"visible", true}, {"text", "MERGE ARMY"}}));
    // Three objects are called "label", so only the visibility is compared here, not the text.
    EXPECT_EQ(ui["label"]["visible"], true);
    EXPECT_EQ(ui["panel"], (nlohmann::json{{"visible", true}, {"text", ""}}));
    EXPECT_EQ(ui["panelText"]["text"], "inside");
}

TEST_F(AppPointerTest, RestartLiftsTheFinger) {
    // A finger down when the game is killed is not down in the new process.
    EXPECT_EQ(run("down 150 100\nrestart\nframes 2\nup\n"), 0) << err_.str();
    EXPECT_TRUE(clicks_.empty());
}

}  // namespace
