#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Routine.h"
#include "services/RemoteKey.h"

class AdService;
class BoxCollider2D;
class GameButtonManager;
class GoldManager;
class Sequence;
class SoundManager;
class Text;

// The reward wheel of a result panel. The spinner turns clockwise while the panel is open; a fixed marker
// picks the segment under it, and the claim text shows what that segment pays: a multiple of the panel's
// base reward. A claim stops the wheel and asks for a rewarded ad; the ad's reward pays the amount that was
// under the marker at the press. Without a ready ad the wheel turns on and a notice pops up.
//
// Segments are groups of objects carrying box colliders, checked in a fixed order: the first group with a
// collider whose world box touches the marker's wins. Between segments nothing touches and a claim pays
// 100 gold. One table, segments(), says for each group what it pays by default and where it is drawn; the
// wheel's builder draws from it. Each place's multiplier is a remote setting (wheel1 to wheel9, clockwise
// from the top), read each time the panel opens: the segments are relabelled then, and the check pays what
// the labels say until the panel opens again.
class SpinManager : public Component {
  public:
    // One segment of the wheel: its group of objects (set in the scene), the colliders rebuilt from them,
    // the multiple of the base reward it pays by default, its place on the wheel, counted clockwise from
    // the top, and the remote setting of that place's multiplier.
    struct Segment {
        std::vector<GameObject*> SpinManager::*objects;
        std::vector<BoxCollider2D*> SpinManager::*colliders;
        int32_t multiplier;
        int wheelPosition;
        RemoteKey setting;
    };
    // Every segment, in checking order.
    static std::span<const Segment> segments();

    // What a claim in a gap pays, whatever the base reward.
    static constexpr int32_t gapAmount = 100;
    // Seconds of local time between two segment checks while the wheel turns.
    static constexpr double checkInterval = 0.05;

    // The wheel's parts in its result panel, made by the wheel's builder (the segments' objects go into the
    // groups the segment table names).
    struct Parts {
        GameObject* spinner = nullptr;  // turns; the segments hang from it
        GameObject* claimText = nullptr;
        Text* earnText = nullptr;  // "+" and the base reward
        GameObject* goldIcon = nullptr;
        GameObject* boosterText = nullptr;
        GameObject* nofillAlert = nullptr;  // the no-ad notice
        BoxCollider2D* marker = nullptr;    // the fixed marker's collider
        std::vector<Text*> segmentLabels;   // each segment's figure, in checking order
        bool isFail = false;                // on the defeat panel
    };
    void setParts(Parts parts);
    const Parts& parts() const { return parts_; }
    // The segment's group of objects, filled by the builder, and their colliders as last rebuilt.
    std::vector<GameObject*>& objectsOf(const Segment& s) { return this->*s.objects; }
    const std::vector<GameObject*>& objectsOf(const Segment& s) const { return this->*s.objects; }
    const std::vector<BoxCollider2D*>& collidersOf(const Segment& s) const { return this->*s.colliders; }
    // The claim text's label, looked up when the wheel wakes.
    Text* claimLabel() const { return claimLabel_; }
    // Collaborators, handed over by the scene's builder: the gold account, the ad service, the sounds and
    // the buttons (the panels' protectors).
    void wire(GoldManager* gold, AdService* ads, SoundManager* sounds, GameButtonManager* buttons);

    GameObject* spinner() const { return parts_.spinner; }
    bool hasMarker() const { return parts_.marker != nullptr; }
    // Degrees a second over 45.
    float speed() const { return speed_; }
    // Turning (until a claim stops it).
    bool turning() const { return movable_; }
    // The panel's base reward, as read when it opened.
    int32_t baseReward() const { return earnVal_; }
    // What the last claim asked an ad for; its reward pays this.
    int32_t claimedAmount() const { return spinReward_; }

    // The amount under the marker. With withControl, a check within checkInterval of the previous one
    // returns gapAmount at once and changes nothing.
    int32_t checkCollider(bool withControl);
    // What the segment under the marker pays now, without touching the display: the figure a claim would
    // get at this moment.
    int32_t amountUnderMarker() const;
    // The multiplier s pays while the panel is open: its remote setting as read when the panel opened.
    int32_t multiplierOf(const Segment& s) const;
    // Shows the amount display in place of the booster label. The amount itself is on the claim text.
    void modifyGold(int32_t val);
    // The claim button.
    void claim();
    Routine waitAndStartProcess(int32_t val);
    void waitAndStartTrigger(int32_t val);
    // Pops obj up for `time` seconds between two 0.3 s scale tweens.
    void appearAndDisappear(GameObject* obj, float time);

  protected:
    void awake() override;
    void onEnable() override;
    void update() override;

  private:
    friend struct SpinSegmentTable;  // the segments name their groups

    // The first segment in checking order touching the marker, or nullptr in a gap.
    const Segment* segmentUnderMarker() const;
    void rebuildColliderLists();
    void readMultipliers();
    void turn();
    GameObject* protector() const;

    Parts parts_;
    GoldManager* gold_ = nullptr;
    AdService* ads_ = nullptr;
    SoundManager* sounds_ = nullptr;
    GameButtonManager* buttons_ = nullptr;
    Text* claimLabel_ = nullptr;  // looked up on the claim text when the wheel wakes
    float speed_ = 10;            // 10: 450 degrees a second
    bool movable_ = true;
    int32_t earnVal_ = 0;
    DateTime lastCheck_;
    int32_t spinReward_ = 0;
    std::vector<GameObject*> collider1x_, collider2x_, collider2xNew_, collider3x_, collider300_, collider4x_,
        collider400_, collider5x_, collider500_;
    std::vector<BoxCollider2D*> col2x_, col2xNew_, col1x_, col3x_, col300_, col4x_, col400_, col5x_, col500_;
    std::shared_ptr<Sequence> alertPop_;
    std::vector<int32_t> multipliers_;  // in checking order; empty until the panel first opens
};
