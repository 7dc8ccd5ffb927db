#include "lab/bot/BotPlayer.h"

#include <algorithm>

#include "army/CharacterManager.h"
#include "army/FighterFamily.h"
#include "battle/CharAI.h"
#include "battle/RocketManager.h"
#include "economy/GoldManager.h"
#include "economy/OfflineEarningManager.h"
#include "game/GameContext.h"
#include "game/GlobalManager.h"
#include "game/PermData.h"
#include "levels/LevelGenerator.h"
#include "levels/StrengthEstimate.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "ui/GameButtonManager.h"

namespace {

// Frames the bot lets pass before looking again when there is nothing for it to do yet.
constexpr int idleFrames = 6;
// After a merge: the result grows in 0.35 s and a new best level opens its card after 0.5 s.
constexpr int afterMergeFrames = 33;
// The rocket button pops in 1.3 s after a level is built; a bot that wants to place a rocket waits that long.
constexpr double rocketButtonSeconds = 1.5;
constexpr int maxAdPurchases = 2;

// What pops up over the game and how the bot closes it, in the order it looks: the new-fighter card, the
// ads-not-ready notice, the consent question (yes), the rate-us dialog (closed unrated) and the
// offline-earnings offer (the plain claim).
const char* const popUpCloseControls[] = {"cardOkButton", "adsNotReadyCloseButton", "consentYesButton",
                                          "rateCloseButton", "offlineClaimButton"};

CharAI* fighterAI(const Ref<GameObject>& fighter) {
    if (!fighter || fighter->markedForDestroy()) return nullptr;
    CharAI* ai = fighter->getComponent<CharAI>();
    return ai && ai->me ? ai : nullptr;
}

// Positions of the fighters; rockets are left out (they fly once and are no fighters of a level).
std::vector<int> positionsOf(const std::vector<Ref<GameObject>>& army) {
    std::vector<int> positions;
    for (const Ref<GameObject>& unit : army)
        if (CharAI* ai = fighterAI(unit); ai && !ai->me->isRocket)
            positions.push_back(positionOf(ai->me->id, familyOf(ai->me->family)));
    return positions;
}

int livingCount(const std::vector<Ref<GameObject>>& army) {
    return static_cast<int>(std::count_if(army.begin(), army.end(),
                                          [](const Ref<GameObject>& u) { return fighterAI(u) != nullptr; }));
}

bool active(const GameObject* obj) {
    return obj && obj->activeSelf();
}

}  // namespace

BotPlayer::BotPlayer(Engine& engine, const GameContext& game, BotOptions options)
    : engine_(engine),
      game_(game),
      options_(std::move(options)),
      rng_(options_.seed ^ 0x6d657267652d6c61ull) {}

int BotPlayer::level() const {
    GlobalManager* gm = game_.controller.get();
    return gm && gm->permData ? gm->permData->savedLevel : 0;
}

std::vector<FightRecord> BotPlayer::takeFights() {
    return std::exchange(finished_, {});
}

void BotPlayer::beforeFrame() {
    GlobalManager* gm = game_.controller.get();
    Scene* scene = engine_.scene();
    bool inGame = gm && gm->permData && gm->charManager && gm->gameButtonManager && gm->goldManager &&
                  scene && scene->buildIndex() == 1;
    if (inGame) observe(*gm);
    if (!finger_.busy()) {
        if (waitFrames_ > 0)
            --waitFrames_;
        else if (inGame)
            decide(*gm);
        else
            wait(idleFrames, "waiting for the game scene");
    }
    finger_.feed(engine_.input(), engine_.screenHeight());
}

void BotPlayer::wait(int frames, const std::string& why) {
    waitFrames_ = frames;
    doing_ = why;
}

// ---- bookkeeping --------------------------------------------------------------------------------------

void BotPlayer::observe(GlobalManager& gm) {
    CharacterManager& army = *gm.charManager;
    if (gm.fightStarted && !fighting_) fightBegan(gm);
    if (!gm.fightStarted && fighting_) preparationEnded(gm);
    if (!fighting_) return;
    if (!fightOver_ && (livingCount(army.myArmy) == 0 || livingCount(army.enemyArmy) == 0)) {
        fightOver_ = true;
        current_.fightSeconds = engine_.time().time() - fightStart_;
    }
    GameButtonManager& buttons = *gm.gameButtonManager;
    if (!resultSeen_ && (active(buttons.victoryPanel) || active(buttons.failPanel))) {
        resultSeen_ = true;
        wheelTried_ = false;
        current_.won = active(buttons.victoryPanel);
        if (!current_.won) ++losses_[current_.level];
    }
}

void BotPlayer::beginPreparation(GlobalManager& gm) {
    inPreparation_ = true;
    preparationStart_ = engine_.time().time();
    current_ = FightRecord{};
    current_.level = gm.permData->savedLevel;
    current_.retries = losses_[current_.level];
    current_.goldBefore = gm.goldManager->gold;
    meleeCountAtStart_ = gm.charManager->stock(FamilyId::melee).created;
    rangedCountAtStart_ = gm.charManager->stock(FamilyId::ranged).created;
    adPurchases_ = 0;
    rocketTapped_ = false;
    failedMerges_.clear();
    pendingMerge_ = {};
}

void BotPlayer::fightBegan(GlobalManager& gm) {
    CharacterManager& army = *gm.charManager;
    if (!inPreparation_) beginPreparation(gm);  // a fight the bot did not prepare still counts
    fighting_ = true;
    fightOver_ = false;
    resultSeen_ = false;
    fightStart_ = engine_.time().time();
    std::vector<int> mine = positionsOf(army.myArmy), theirs = positionsOf(army.enemyArmy);
    current_.playerStrength = StrengthEstimate::firstLevelUnits(mine);
    current_.enemyStrength = StrengthEstimate::firstLevelUnits(theirs);
    int best = std::max(army.stock(FamilyId::melee).maxUp,
                        army.stock(FamilyId::ranged).maxUp - familyOf(FamilyId::ranged).idBase);
    current_.predictedEnemyWin = gm.levelGenerator && gm.levelGenerator->canEnemyWins(theirs, best);
    current_.playerFighters = livingCount(army.myArmy);
    current_.enemyFighters = static_cast<int>(theirs.size());
    current_.meleeBought = army.stock(FamilyId::melee).created - meleeCountAtStart_;
    current_.rangedBought = army.stock(FamilyId::ranged).created - rangedCountAtStart_;
    inPreparation_ = false;
}

void BotPlayer::preparationEnded(GlobalManager& gm) {
    fighting_ = false;
    // Only a fight that ran to its result panel is a fight played; a restart in between is not one.
    if (resultSeen_) {
        current_.goldAfter = gm.goldManager->gold;
        finished_.push_back(current_);
    }
}

// ---- deciding ------------------------------------------------------------------------------------------

void BotPlayer::decide(GlobalManager& gm) {
    if (handleAd() || dismissPopUp(gm) || handleResult(gm)) return;
    if (gm.fightStarted) return wait(idleFrames, "watching the fight");
    GameObject* fight = gm.gameButtonManager->startFightButton;
    Widget* button = fight ? fight->getComponent<Widget>() : nullptr;
    if (!button || !button->isVisible()) return wait(idleFrames, "waiting for the level");
    prepare(gm);
}

bool BotPlayer::handleAd() {
    const AdNetwork::ShowingAd* ad = engine_.services().ads ? engine_.ads().showing() : nullptr;
    if (!ad) return false;
    // Closed only when its countdown has run out: a rewarded ad closed early gives nothing.
    if (engine_.ads().showingSecondsLeft() <= 0 && tapControl("adCloseButton")) {
        doing_ = "closing an ad";
        return true;
    }
    wait(idleFrames, "watching an ad");
    return true;
}

bool BotPlayer::dismissPopUp(GlobalManager& gm) {
    // The controls are looked for only while a pop-up is up: a look through every widget is not free.
    GameButtonManager& buttons = *gm.gameButtonManager;
    GameObject* offer = gm.offlineEarningManager ? gm.offlineEarningManager->offlineEarningPanel : nullptr;
    if (!active(gm.charManager->cardArea) && !active(buttons.adsNotReadyPanel) && !active(buttons.consent) &&
        !active(buttons.rateUsPanel) && !active(offer))
        return false;
    for (const char* control : popUpCloseControls) {
        if (tapControl(control)) {
            doing_ = std::string("closing a pop-up (") + control + ")";
            return true;
        }
    }
    wait(idleFrames, "waiting for a pop-up's control");
    return true;
}

bool BotPlayer::handleResult(GlobalManager& gm) {
    GameButtonManager& buttons = *gm.gameButtonManager;
    bool victory = active(buttons.victoryPanel);
    if (!victory && !active(buttons.failPanel)) return false;
    GameObject* protector = victory ? buttons.victoryButtonProtector : buttons.failButtonProtector;
    if (active(protector)) {
        wait(idleFrames, "waiting on the result panel");
        return true;
    }
    // With rewarded ads on, the wheel's claim once; when it brings no ad, the plain payment after all.
    if (options_.rewardedAds && !wheelTried_ && tapControl("claimButton")) {
        wheelTried_ = true;
        current_.wheelClaimed = true;
        doing_ = "claiming the wheel's amount";
        wait(idleFrames, doing_);
        return true;
    }
    if (!tapControl("noThanksButton")) {
        wait(idleFrames, "waiting on the result panel");
        return true;
    }
    current_.wheelClaimed = false;
    doing_ = "taking the payment";
    wait(idleFrames, doing_);
    return true;
}

void BotPlayer::prepare(GlobalManager& gm) {
    if (!inPreparation_) beginPreparation(gm);
    if (mergeNext(gm) || buyNext(gm) || placeRocket(gm)) return;
    if (tapControl(gm.gameButtonManager->startFightButton)) {
        doing_ = "starting the fight";
        wait(1, doing_);
    }
}

bool BotPlayer::mergeNext(GlobalManager& gm) {
    CharacterManager& army = *gm.charManager;
    if (!pendingMerge_.key.empty()) {
        // Both still standing after the drag: it did not merge (the finger missed); not tried again.
        if (fighterAI(pendingMerge_.dragged) && fighterAI(pendingMerge_.target))
            failedMerges_.insert(pendingMerge_.key);
        pendingMerge_ = {};
    }
    struct Pair {
        GameObject *a, *b;
        int position;
        std::string key;
    };
    std::vector<Pair> pairs;
    std::map<int32_t, GameObject*> lone;  // a fighter of each id still waiting for its partner
    for (const Ref<GameObject>& unit : army.myArmy) {
        CharAI* ai = fighterAI(unit);
        if (!ai || ai->me->isRocket || army.isLastLevel(*ai->me) || !ai->currentCell) continue;
        auto [it, first] = lone.emplace(ai->me->id, unit.get());
        if (first) continue;
        std::string key = it->second->getComponent<CharAI>()->cloneId + "+" + ai->cloneId;
        if (!failedMerges_.count(key))
            pairs.push_back({unit.get(), it->second, positionOf(ai->me->id, familyOf(ai->me->family)), key});
        lone.erase(it);
    }
    if (pairs.empty()) return false;
    std::vector<int> positions;
    for (const Pair& p : pairs) positions.push_back(p.position);
    const Pair& chosen = pairs[options_.policy.mergeFirst(positions, rng_)];
    finger_.drag(pixelOf(*chosen.a), pixelOf(*chosen.b));
    pendingMerge_ = {chosen.a, chosen.b, chosen.key};
    wait(afterMergeFrames, "merging");
    return true;
}

bool BotPlayer::buyNext(GlobalManager& gm) {
    CharacterManager& army = *gm.charManager;
    if (!army.hasFreeCell(true)) return false;
    GoldManager& gold = *gm.goldManager;
    GameButtonManager& buttons = *gm.gameButtonManager;
    BotPolicy::Shop shop;
    shop.canPayMelee = !gold.isAd(FamilyId::melee);
    shop.canPayRanged = !gold.isAd(FamilyId::ranged);
    shop.meleeCost = gold.cost(FamilyId::melee);
    shop.rangedCost = gold.cost(FamilyId::ranged);
    for (const Ref<GameObject>& unit : army.myArmy)
        if (CharAI* ai = fighterAI(unit);
            ai && !ai->me->isRocket && ai->me->id % familyOf(FamilyId::ranged).idBase == 0)
            ++(ai->me->family == FamilyId::melee ? shop.firstLevelMelee : shop.firstLevelRanged);
    bool byAd = false;
    if (!shop.canPayMelee && !shop.canPayRanged) {
        if (!options_.rewardedAds || adPurchases_ >= maxAdPurchases) return false;
        shop.canPayMelee = shop.canPayRanged = byAd = true;
    }
    std::optional<BotPolicy::Kind> kind = options_.policy.purchase(shop, rng_);
    if (!kind) return false;
    bool melee = *kind == BotPolicy::Kind::melee;
    const PurchaseButtons& pair = buttons.buttonsOf(melee ? FamilyId::melee : FamilyId::ranged);
    GameObject* button = byAd ? pair.ad : pair.gold;
    if (!tapControl(button)) return false;
    if (byAd) ++adPurchases_;
    doing_ = byAd ? "buying by ad" : "buying";
    wait(1, doing_);
    return true;
}

bool BotPlayer::placeRocket(GlobalManager& gm) {
    if (!options_.useRocket || rocketTapped_ || !gm.rocketManager || gm.rocketManager->currentRockets <= 0)
        return false;
    CharacterManager& army = *gm.charManager;
    bool rocketOnGrid = std::any_of(army.myArmy.begin(), army.myArmy.end(), [](const Ref<GameObject>& u) {
        CharAI* ai = fighterAI(u);
        return ai && ai->me->isRocket;
    });
    if (rocketOnGrid || !army.hasFreeCell(true)) return false;
    if (tapControl(gm.gameButtonManager->rocketButton)) {
        rocketTapped_ = true;
        current_.rocketPlaced = true;
        doing_ = "placing a rocket";
        wait(1, doing_);
        return true;
    }
    if (engine_.time().time() - preparationStart_ < rocketButtonSeconds) {
        wait(idleFrames, "waiting for the rocket button");
        return true;
    }
    return false;
}

// ---- the finger ----------------------------------------------------------------------------------------

Widget* BotPlayer::visibleWidget(const std::string& name) const {
    for (Widget* widget : Canvas::allWidgets(*engine_.scene()))
        if (widget->gameObject().name() == name && widget->isVisible()) return widget;
    return nullptr;
}

bool BotPlayer::tapControl(const std::string& name) {
    Widget* widget = visibleWidget(name);
    return widget && tapControl(&widget->gameObject());
}

bool BotPlayer::tapControl(GameObject* control) {
    Widget* widget = control ? control->getComponent<Widget>() : nullptr;
    if (!widget || !widget->isVisible()) return false;
    Vec2 centre = widget->screenRect().centre();
    finger_.tap({centre.x, static_cast<float>(engine_.screenHeight()) - centre.y});
    return true;
}

Vec2 BotPlayer::pixelOf(GameObject& fighter) const {
    Camera* camera = Camera::main(*engine_.scene());
    if (!camera) return {};
    Vec3 screen = camera->worldToScreen(fighter.transform().position());
    return {screen.x, static_cast<float>(engine_.screenHeight()) - screen.y};
}
