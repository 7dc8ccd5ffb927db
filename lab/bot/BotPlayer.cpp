/*
 * Plays the game through its screen: before a frame it books what changed in the game, then, once
 * the finger is idle and the wait has run out, picks one next action as a tap or a drag.
 * beforeFrame runs countGold and observe first, then decide, which deals with ads, pop-ups and the
 * result panel before it prepares the army. Actions leave notes (income_, spending_, pendingAd_)
 * from which countGold and noticeEvents later tell what a change of gold or a finished ad belongs
 * to. These sums gather in tally_ and move into the FightRecord of the next fight that reaches its
 * result.
 */
#include "lab/bot/BotPlayer.h"

#include <algorithm>

#include "army/ArmyManager.h"
#include "army/FighterFamily.h"
#include "army/GridCells.h"
#include "battle/FighterBrain.h"
#include "battle/RocketManager.h"
#include "economy/GoldManager.h"
#include "flow/GameContext.h"
#include "flow/GameController.h"
#include "flow/OfflineEarningManager.h"
#include "game/PlayerSettings.h"
#include "lab/bot/EstimateTrace.h"
#include "lab/bot/GridArrangement.h"
#include "levels/LevelBalance.h"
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
// Counted per preparation: beginPreparation sets adPurchases_ back to 0.
constexpr int maxAdPurchases = 2;
// Two sales free the two cells an ad's fighters need.
constexpr int maxSales = 2;

// What pops up over the game and how the bot closes it, in the order it looks: the new-fighter card, the
// ads-not-ready notice, the consent question (yes), the rate-us dialog (closed unrated) and the
// offline-earnings offer (the plain claim).
const char* const popUpCloseControls[] = {"cardOkButton", "adsNotReadyCloseButton", "consentYesButton",
                                          "rateCloseButton", "offlineClaimButton"};

// Null for an empty reference, an object about to be destroyed, or one without a brain or record,
// so callers may use record() of a non-null result unchecked.
FighterBrain* fighterAI(const Ref<GameObject>& fighter) {
    if (!fighter || fighter->markedForDestroy()) return nullptr;
    FighterBrain* ai = fighter->getComponent<FighterBrain>();
    return ai && ai->record() ? ai : nullptr;
}

// Positions of the fighters; rockets are left out (they fly once and are no fighters of a level).
std::vector<int> positionsOf(const std::vector<Ref<GameObject>>& army) {
    std::vector<int> positions;
    for (const Ref<GameObject>& unit : army)
        if (FighterBrain* ai = fighterAI(unit); ai && !ai->record()->isRocket)
            positions.push_back(positionOf(ai->record()->id, familyOf(ai->record()->family)));
    return positions;
}

// Unlike positionsOf this counts rockets too, as fighterAI accepts any unit that has a record.
int livingCount(const std::vector<Ref<GameObject>>& army) {
    return static_cast<int>(std::count_if(army.begin(), army.end(),
                                          [](const Ref<GameObject>& u) { return fighterAI(u) != nullptr; }));
}

// A null object counts as inactive, so panels that do not exist need no check of their own.
bool active(const GameObject* obj) {
    return obj && obj->activeSelf();
}

}  // namespace

// The generator reads the seed from options_, as the parameter has been moved from by then. Mixing
// in a fixed number keeps the choices repeatable per seed, yet apart from a generator seeded with
// the plain seed.
BotPlayer::BotPlayer(Engine& engine, const GameContext& game, BotOptions options)
    : engine_(&engine),
      game_(&game),
      options_(std::move(options)),
      rng_(options_.seed ^ 0x6d657267652d6c61ull) {}

// Drops whatever referred to the old engine's state: the gesture, the wait, the pending merge and
// the notes on gold and ads. tally_, losses_, finished_ and rng_ stay, so the counts and the
// random sequence go on across the restart.
void BotPlayer::rebind(Engine& engine, const GameContext& game) {
    engine_ = &engine;
    game_ = &game;
    finger_ = BotFinger{};
    waitFrames_ = 0;
    inPreparation_ = fighting_ = false;
    fightOver_ = resultSeen_ = wheelTried_ = false;
    offlineDecided_ = false;
    pendingMerge_ = {};
    // With no last balance countGold takes the next one as a change of 0; otherwise a balance
    // differing after the restart would be booked as earned or spent.
    lastGold_.reset();
    income_ = Income::none;
    spending_ = Spending::none;
    pendingAd_ = AdKind::none;
    doing_ = "starting again";
}

void BotPlayer::noticeEvents(const std::vector<EventJournal::Entry>& events) {
    for (const EventJournal::Entry& event : events) {
        if (event.service != "analytics") continue;
        if (event.name == "interstitial_shown") {
            ++tally_.interstitials;
        } else if (event.name == "ad_impression") {
            // An impression without a numeric value adds no revenue.
            auto value = event.params.find("value");
            if (value != event.params.end() && value->is_number()) tally_.adRevenue += value->get<double>();
        } else if (event.name == "rwd_completed") {
            // The note is cleared as it is read, so one completed ad is credited once; a
            // completion with no ad noted is not counted.
            switch (std::exchange(pendingAd_, AdKind::none)) {
                case AdKind::wheel:
                    ++tally_.rewardedWheel;
                    break;
                case AdKind::melee:
                    ++tally_.rewardedMelee;
                    break;
                case AdKind::ranged:
                    ++tally_.rewardedRanged;
                    break;
                case AdKind::offline:
                    ++tally_.rewardedOffline;
                    break;
                case AdKind::none:
                    break;
            }
        }
    }
}

// Chances of 0 and 1 are answered without a draw, which leaves rng_ untouched for the policy's
// choices. In between, a chance of 0.3 accepts a draw of 0.25 and declines one of 0.4.
bool BotPlayer::watchesOffer() {
    if (options_.watchChance() <= 0) return false;
    if (options_.watchChance() >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < options_.watchChance();
}

// Every change of the balance goes to the source or sink of the bot's last action that pays or costs; one
// change per action, so what comes without one shows as "other".
void BotPlayer::countGold(GameController& gm) {
    int32_t gold = gm.managers().goldManager->balance();
    // A balance going from 100 to 150 is a change of 50; the first look after a start or rebind
    // gives 0.
    int32_t change = lastGold_ ? gold - *lastGold_ : 0;
    lastGold_ = gold;
    if (change > 0) {
        int32_t* to = &tally_.goldOther;
        // Taking the note also clears it, so a later gain with no action behind it lands in
        // goldOther.
        switch (std::exchange(income_, Income::none)) {
            case Income::victory:
                to = &tally_.goldVictory;
                break;
            case Income::defeat:
                to = &tally_.goldDefeat;
                break;
            case Income::wheel:
                to = &tally_.goldWheel;
                break;
            case Income::offline:
                to = &tally_.goldOffline;
                break;
            case Income::ads:
                to = &tally_.goldAds;
                break;
            case Income::sale:
                to = &tally_.goldSold;
                break;
            case Income::none:
                break;
        }
        *to += change;
    } else if (change < 0) {
        // The change is negative here, so subtracting it raises the sum: from 100 to 70 the change
        // is -30 and 30 is added to what was spent.
        Spending sink = std::exchange(spending_, Spending::none);
        (sink == Spending::melee    ? tally_.spentMelee
         : sink == Spending::ranged ? tally_.spentRanged
                                    : tally_.spentOther) -= change;
    }
}

// 0 while there is no controller or no player settings to read the level from.
int BotPlayer::level() const {
    GameController* gm = game_->controller.get();
    return gm && gm->managers().playerSettings ? gm->managers().playerSettings->savedLevel() : 0;
}

// Hands over the finished fights and leaves the list empty, so a fight is returned only once.
std::vector<FightRecord> BotPlayer::takeFights() {
    return std::exchange(finished_, {});
}

void BotPlayer::beforeFrame() {
    GameController* gm = game_->controller.get();
    Scene* scene = engine_->scene();
    // The managers used below without a null check are checked here; the offline-earnings and
    // rocket managers are not among them and are checked where they are used.
    bool inGame = gm && gm->managers().playerSettings && gm->managers().armyManager &&
                  gm->managers().gameButtonManager && gm->managers().goldManager && scene &&
                  scene->buildIndex() == 1;
    // Counted outside the game scene as well, so loading and ads are part of a fight's
    // playSeconds.
    ++framesSincePayment_;
    if (inGame) {
        // Gold comes before observe: when observe closes a fight, its payment must already be in
        // tally_.
        countGold(*gm);
        observe(*gm);
    }
    // The wait starts to run only after the gesture has been fed out. A merge drag takes 11 frames
    // (down, 8 of sliding, rest, up) and is followed by its 33 frames of waiting, so the next
    // decision comes 44 frames after the one that began it.
    if (!finger_.busy()) {
        if (waitFrames_ > 0)
            --waitFrames_;
        else if (inGame)
            decide(*gm);
        else
            wait(idleFrames, "waiting for the game scene");
    }
    // Last, so that a gesture chosen above starts in this same frame; with nothing queued it keeps
    // the pointer up.
    finger_.feed(engine_->input(), engine_->screenHeight());
}

// Replaces the running wait instead of adding to it. Some callers pass doing_ itself as the
// reason, which leaves the text as it is.
void BotPlayer::wait(int frames, const std::string& why) {
    waitFrames_ = frames;
    doing_ = why;
}

// ---- bookkeeping --------------------------------------------------------------------------------------

void BotPlayer::observe(GameController& gm) {
    ArmyManager& army = *gm.managers().armyManager;
    // fighting_ holds what the last look saw, so each of these two calls runs once, at the change
    // from preparation to fight or back.
    if (gm.fightRunning() && !fighting_) fightBegan(gm);
    if (!gm.fightRunning() && fighting_) preparationEnded(gm);
    if (!fighting_) return;
    // Taken at the first look that finds a side with nobody left, so the time until the result
    // panel appears is not part of fightSeconds.
    if (!fightOver_ && (livingCount(army.playerFighters()) == 0 || livingCount(army.enemyFighters()) == 0)) {
        fightOver_ = true;
        current_.fightSeconds = engine_->time().time() - fightStart_;
    }
    GameButtonManager& buttons = *gm.managers().gameButtonManager;
    // resultSeen_ lets a panel count once, however many frames it stays up; without it one defeat
    // would add to losses_ at each look.
    if (!resultSeen_ && (active(buttons.parts().victoryPanel) || active(buttons.parts().failPanel))) {
        resultSeen_ = true;
        // A new result panel may offer its wheel again.
        wheelTried_ = false;
        current_.won = active(buttons.parts().victoryPanel);
        if (!current_.won) ++losses_[current_.level];
    }
}

// Starts a fresh record and clears the limits and failures of the last preparation, so pairs and
// moves that failed then may be tried again.
void BotPlayer::beginPreparation(GameController& gm) {
    inPreparation_ = true;
    preparationStart_ = engine_->time().time();
    current_ = FightRecord{};
    current_.level = gm.managers().playerSettings->savedLevel();
    // Losses at this level so far in this bot's life: after two defeats the third attempt has
    // retries 2.
    current_.retries = losses_[current_.level];
    current_.goldBefore = gm.managers().goldManager->balance();
    // These counters run on across levels, so their value now is kept and fightBegan takes the
    // difference.
    meleeCountAtStart_ = gm.managers().armyManager->stock(FamilyId::melee).created;
    rangedCountAtStart_ = gm.managers().armyManager->stock(FamilyId::ranged).created;
    adPurchases_ = 0;
    sales_ = 0;
    adDeclined_ = false;
    rocketTapped_ = false;
    failedMerges_.clear();
    pendingMerge_ = {};
    movedFighter_ = {};
    moveTarget_ = nullptr;
    moves_ = 0;
    failedMoves_.clear();
}

// Fills in the record while both armies still stand as they enter the fight, since the strengths
// and counts are read from the living units.
void BotPlayer::fightBegan(GameController& gm) {
    ArmyManager& army = *gm.managers().armyManager;
    if (!inPreparation_) beginPreparation(gm);  // a fight the bot did not prepare still counts
    fighting_ = true;
    fightOver_ = false;
    resultSeen_ = false;
    fightStart_ = engine_->time().time();
    // Both sides as the level generator judges them: fighters only. A rocket on the grid (catalogue id 999)
    // would stand in the player's list as a fighter no enemy unit ever matches, and the estimate would then
    // never favour the enemy; the generator itself judges the army before any rocket is placed.
    std::vector<int> mine = positionsOf(army.playerFighters()), theirs = positionsOf(army.enemyFighters());
    current_.playerStrength = StrengthEstimate::firstLevelUnits(mine);
    current_.enemyStrength = StrengthEstimate::firstLevelUnits(theirs);
    // The best ranged id carries its family's idBase, which is taken off so that both kinds
    // compare as positions. If idBase were 100, a ranged best of 103 would count as 3 and lose to
    // a melee best of 4.
    int best = std::max(army.stock(FamilyId::melee).maxUp,
                        army.stock(FamilyId::ranged).maxUp - familyOf(FamilyId::ranged).idBase);
    current_.predictedEnemyWin = LevelBalance::canEnemyWin(theirs, mine, 1, best);
    EstimateTrace trace = EstimateTrace::of(theirs, mine, best);
    current_.estimatePlayerLeft = trace.playerLeft;
    current_.estimateEnemyLeft = trace.enemyLeft;
    current_.estimateSteps = trace.steps;
    current_.goldAtFight = gm.managers().goldManager->balance();
    // The cheaper of the two prices, to be set against goldAtFight.
    current_.nextPrice = std::min(gm.managers().goldManager->cost(FamilyId::melee),
                                  gm.managers().goldManager->cost(FamilyId::ranged));
    // A rocket on the grid is included in this count, while the enemy's count below comes from the
    // list without rockets.
    current_.playerFighters = livingCount(army.playerFighters());
    current_.enemyFighters = static_cast<int>(theirs.size());
    // Both differences are 0 for a fight whose beginPreparation ran only at the top of this call.
    current_.meleeBought = army.stock(FamilyId::melee).created - meleeCountAtStart_;
    current_.rangedBought = army.stock(FamilyId::ranged).created - rangedCountAtStart_;
    inPreparation_ = false;
}

// Runs when the fight stops running, which is the moment the game is back in preparation. Without
// a result panel seen, the record is dropped but tally_ and the frame count stay, and so pass into
// the next finished fight.
void BotPlayer::preparationEnded(GameController& gm) {
    fighting_ = false;
    // Only a fight that ran to its result panel is a fight played; a restart in between is not one.
    if (resultSeen_) {
        current_.goldAfter = gm.managers().goldManager->balance();
        FightRecord& t = tally_;
        FightRecord& f = current_;
        // Frames since the last recorded fight, at 60 a second: 5400 frames give 90 seconds. They
        // cover the preparation, the ads and the result panel as well as the fight.
        f.playSeconds = static_cast<double>(std::exchange(framesSincePayment_, 0)) / 60.0;
        f.session = session_;
        // Copied field by field, because current_ holds figures of its own, such as the strengths
        // and the level, which assigning the whole tally would wipe out.
        f.rewardedWheel = t.rewardedWheel;
        f.rewardedMelee = t.rewardedMelee;
        f.rewardedRanged = t.rewardedRanged;
        f.rewardedOffline = t.rewardedOffline;
        f.interstitials = t.interstitials;
        f.adRevenue = t.adRevenue;
        f.goldVictory = t.goldVictory;
        f.goldDefeat = t.goldDefeat;
        f.goldWheel = t.goldWheel;
        f.goldOffline = t.goldOffline;
        f.goldAds = t.goldAds;
        f.goldOther = t.goldOther;
        f.spentMelee = t.spentMelee;
        f.spentRanged = t.spentRanged;
        f.spentOther = t.spentOther;
        f.goldSold = t.goldSold;
        // Emptied so that the same gold and ads are not counted again in the next fight.
        tally_ = FightRecord{};
        finished_.push_back(current_);
    }
}

// ---- deciding ------------------------------------------------------------------------------------------

void BotPlayer::decide(GameController& gm) {
    // The order goes from what must be cleared first: an ad, then a pop-up, then the result panel.
    // Each returns true when it has used this decision, even if only to wait, which keeps the bot
    // from acting on what lies beneath.
    if (handleAd() || dismissPopUp(gm) || handleResult(gm)) return;
    if (gm.fightRunning()) return wait(idleFrames, "watching the fight");
    // The visible fight button is the sign that the level is ready to be prepared; until then no
    // unit is touched.
    GameObject* fight = gm.managers().gameButtonManager->parts().startFightButton;
    Widget* button = fight ? fight->getComponent<Widget>() : nullptr;
    if (!button || !button->isVisible()) return wait(idleFrames, "waiting for the level");
    prepare(gm);
}

bool BotPlayer::handleAd() {
    // The ad network is asked only when the engine has an ads service.
    const AdNetwork::ShowingAd* ad = engine_->services().ads ? engine_->ads().showing() : nullptr;
    if (!ad) return false;
    // Closed only when its countdown has run out: a rewarded ad closed early gives nothing.
    if (engine_->ads().showingSecondsLeft() <= 0 && tapControl("adCloseButton")) {
        doing_ = "closing an ad";
        return true;
    }
    // Also reached when the countdown is over but the close button is not visible yet; the next
    // look tries again.
    wait(idleFrames, "watching an ad");
    return true;
}

bool BotPlayer::dismissPopUp(GameController& gm) {
    // The controls are looked for only while a pop-up is up: a look through every widget is not free.
    GameButtonManager& buttons = *gm.managers().gameButtonManager;
    // The offline-earnings manager may be missing, in which case there is no offer to look at.
    GameObject* offer =
        gm.managers().offlineEarningManager ? gm.managers().offlineEarningManager->parts().panel : nullptr;
    if (!active(gm.managers().armyManager->cardArea().area) && !active(buttons.parts().adsNotReadyPanel) &&
        !active(buttons.parts().consent) && !active(buttons.parts().rateUsPanel) && !active(offer))
        return false;
    // The draw is remembered while the offer stays up. Drawn anew at each look, a chance of 0.3
    // would rise to 0.51 after two looks and go on growing.
    if (active(offer) && !offlineDecided_) {
        offlineDecided_ = true;
        if (watchesOffer() && tapControl("offlineDoubleButton")) {
            pendingAd_ = AdKind::offline;
            income_ = Income::ads;
            doing_ = "doubling the offline earnings by ad";
            return true;
        }
    }
    // One control is tapped per decision, the first visible one in the list's order; a second open
    // pop-up waits for a later look.
    for (const char* control : popUpCloseControls) {
        if (std::string(control) == "offlineClaimButton" && active(offer)) income_ = Income::offline;
        if (tapControl(control)) {
            // This offer is settled, so the next one gets a draw of its own.
            if (std::string(control) == "offlineClaimButton") offlineDecided_ = false;
            doing_ = std::string("closing a pop-up (") + control + ")";
            return true;
        }
    }
    // A pop-up is up but none of its controls is visible; true keeps the decision from going on to
    // the result or the army.
    wait(idleFrames, "waiting for a pop-up's control");
    return true;
}

// True as long as a result panel is up, whether it tapped something or only waits, so prepare is
// not reached behind the panel.
bool BotPlayer::handleResult(GameController& gm) {
    GameButtonManager& buttons = *gm.managers().gameButtonManager;
    bool victory = active(buttons.parts().victoryPanel);
    if (!victory && !active(buttons.parts().failPanel)) return false;
    GameObject* protector =
        victory ? buttons.parts().victoryButtonProtector : buttons.parts().failButtonProtector;
    // While the protector is active nothing on the panel is tapped.
    if (active(protector)) {
        wait(idleFrames, "waiting on the result panel");
        return true;
    }
    // With rewarded ads on, the wheel's claim once; when it brings no ad, the plain payment after all.
    if (options_.watchChance() > 0 && !wheelTried_ && visibleWidget("claimButton")) {
        // Set before the draw, so that a declined wheel is not drawn for again at the next look
        // but goes on to the plain payment.
        wheelTried_ = true;
        if (watchesOffer() && tapControl("claimButton")) {
            current_.wheelClaimed = true;
            // Two notes for two observers: noticeEvents credits the completed ad to the wheel, and
            // countGold credits the gold that follows.
            pendingAd_ = AdKind::wheel;
            income_ = Income::wheel;
            doing_ = "claiming the wheel's amount";
            wait(idleFrames, doing_);
            return true;
        }
    }
    if (!tapControl("noThanksButton")) {
        wait(idleFrames, "waiting on the result panel");
        return true;
    }
    // Reaching the plain payment after a wheel claim means the claim did not close the panel, so
    // its marks are taken back and the gold is booked as a victory or defeat.
    current_.wheelClaimed = false;
    pendingAd_ = AdKind::none;
    income_ = victory ? Income::victory : Income::defeat;
    doing_ = "taking the payment";
    wait(idleFrames, doing_);
    return true;
}

// Takes one step per decision and is called again until none is left. Merging comes first because
// it frees a cell, buying then fills it, and selling is tried only when neither was possible.
void BotPlayer::prepare(GameController& gm) {
    if (!inPreparation_) beginPreparation(gm);
    if (mergeNext(gm) || buyNext(gm) || sellNext(gm)) return;
    if (options_.policy.arranges() && arrangeNext(gm)) return;
    // Nothing more to merge or buy: judged before a rocket takes a cell.
    if (!rocketTapped_) current_.stuck = !gm.managers().armyManager->hasFreeCell(true) && !canMerge(gm);
    // Also true while the rocket button is still awaited, which holds back the start of the fight.
    if (placeRocket(gm)) return;
    if (tapControl(gm.managers().gameButtonManager->parts().startFightButton)) {
        doing_ = "starting the fight";
        wait(1, doing_);
    }
}

bool BotPlayer::mergeNext(GameController& gm) {
    ArmyManager& army = *gm.managers().armyManager;
    // The last drag is judged here, at the next decision, after the wait has given the merge time
    // to happen.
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
    for (const Ref<GameObject>& unit : army.playerFighters()) {
        FighterBrain* ai = fighterAI(unit);
        // Left out are rockets, fighters that are at their last level and cannot merge further,
        // and units not standing on a cell.
        if (!ai || ai->record()->isRocket || army.isLastLevel(*ai->record()) || !ai->standing().cell)
            continue;
        // The first fighter of an id waits in the map and the second pairs with it and takes it
        // out. With three of id 5 the first two form a pair and the third waits alone; a fourth
        // would make a second pair.
        auto [it, first] = lone.emplace(ai->record()->id, unit.get());
        if (first) continue;
        // Built from the two clone ids, so a failure bars this very pair and not other fighters of
        // the same id.
        std::string key = it->second->getComponent<FighterBrain>()->cloneId() + "+" + ai->cloneId();
        if (!failedMerges_.count(key))
            pairs.push_back(
                {unit.get(), it->second, positionOf(ai->record()->id, familyOf(ai->record()->family)), key});
        lone.erase(it);
    }
    if (pairs.empty()) return false;
    std::vector<int> positions;
    for (const Pair& p : pairs) positions.push_back(p.position);
    // mergeFirst returns an index into positions, which has the same order as pairs; the list is
    // known not to be empty here.
    const Pair& chosen = pairs[options_.policy.mergeFirst(positions, rng_)];
    finger_.drag(pixelOf(*chosen.a), pixelOf(*chosen.b));
    // Both are kept to see at the next call whether they still stand.
    pendingMerge_ = {chosen.a, chosen.b, chosen.key};
    wait(afterMergeFrames, "merging");
    return true;
}

// One move of the arrangement a frame of decisions; the drag's glide takes 0.2 s.
bool BotPlayer::arrangeNext(GameController& gm) {
    // The glide of 0.2 s is 12 frames at 60 a second; 16 leaves a few to spare before the
    // fighter's cell is checked.
    constexpr int afterMoveFrames = 16;
    if (moveTarget_) {
        FighterBrain* ai = fighterAI(movedFighter_);
        // The fighter stands elsewhere than it was dragged to, so it is not moved again in this
        // preparation.
        if (ai && ai->standing().cell != moveTarget_) failedMoves_.insert(movedFighter_.get());
        movedFighter_ = {};
        moveTarget_ = nullptr;
    }
    GameObject* grid = GridCells::of(&gm, true);
    GameObject* cellsParent = grid ? grid->child(0) : nullptr;
    if (!cellsParent) return false;
    // An index into this list is the cell's number everywhere below: in cells, in each fighter's
    // cell, in the targets and in the chosen move.
    std::vector<GameObject*> cellObjects = cellsParent->children();
    std::vector<GridArrangement::Cell> cells;
    for (GameObject* cell : cellObjects) {
        Vec3 at = cell->transform().position();
        cells.push_back({at.x, at.y});
    }
    std::vector<GridArrangement::Fighter> fighters;
    std::vector<GameObject*> fighterObjects;
    std::vector<int> skip;
    for (const Ref<GameObject>& unit : gm.managers().armyManager->playerFighters()) {
        FighterBrain* ai = fighterAI(unit);
        if (!ai || ai->record()->isRocket || !ai->standing().cell) continue;
        auto cell = std::find(cellObjects.begin(), cellObjects.end(), ai->standing().cell);
        if (cell == cellObjects.end()) continue;
        // Read before the fighter is added, so the present size is the index it is about to get.
        if (failedMoves_.count(unit.get())) skip.push_back(static_cast<int>(fighters.size()));
        const FighterFamily& family = familyOf(ai->record()->family);
        fighters.push_back({static_cast<int>(cell - cellObjects.begin()), family.style == FightStyle::strike,
                            positionOf(ai->record()->id, family)});
        fighterObjects.push_back(unit.get());
    }
    // The enemy's weight across the grid, and the row it stands at.
    double weight = 0, sumX = 0, sumY = 0;
    for (const Ref<GameObject>& unit : gm.managers().armyManager->enemyFighters()) {
        FighterBrain* ai = fighterAI(unit);
        if (!ai) continue;
        Vec3 at = unit->transform().position();
        // Each enemy pulls the centre by its strength in first-level units: one of weight 1 at x 0
        // and one of weight 3 at x 4 give 12 / 4 = 3.
        double w = static_cast<double>(StrengthEstimate::firstLevelUnits(
            {positionOf(ai->record()->id, familyOf(ai->record()->family))}));
        weight += w;
        sumX += w * at.x;
        sumY += w * at.y;
    }
    // A weight of 0 would divide by zero below. The cap of three moves per fighter, 15 for an army
    // of 5, ends the arranging even if it never settles.
    if (weight <= 0 || fighters.empty() || moves_ >= 3 * static_cast<int>(fighters.size())) return false;
    std::vector<int> targets = GridArrangement::targets(cells, fighters, static_cast<float>(sumX / weight),
                                                        static_cast<float>(sumY / weight));
    // The move is a fighter's index and a cell's index; none means the arrangement is done, or as
    // far as the skipped fighters allow.
    auto move = GridArrangement::nextMove(fighters, targets, cells.size(), skip);
    if (!move) return false;
    GameObject* fighter = fighterObjects[static_cast<size_t>(move->first)];
    GameObject* cell = cellObjects[static_cast<size_t>(move->second)];
    Camera* camera = Camera::main(*engine_->scene());
    if (!camera) return false;
    Vec3 screen = camera->worldToScreen(cell->transform().position());
    finger_.drag(pixelOf(*fighter), {screen.x, static_cast<float>(engine_->screenHeight()) - screen.y});
    movedFighter_ = Ref<GameObject>(fighter);
    moveTarget_ = cell;
    ++moves_;
    wait(afterMoveFrames, "arranging the grid");
    return true;
}

// Looks for two fighters of one id, as mergeNext does, but without regard to failedMerges_ or
// cells. A pair whose drag failed therefore still counts, and then sellNext sells nothing and
// stuck stays false.
bool BotPlayer::canMerge(GameController& gm) const {
    ArmyManager& army = *gm.managers().armyManager;
    std::set<int32_t> seen;
    for (const Ref<GameObject>& unit : army.playerFighters()) {
        FighterBrain* ai = fighterAI(unit);
        if (!ai || ai->record()->isRocket || army.isLastLevel(*ai->record())) continue;
        if (!seen.insert(ai->record()->id).second) return true;
    }
    return false;
}

bool BotPlayer::buyNext(GameController& gm) {
    ArmyManager& army = *gm.managers().armyManager;
    if (!army.hasFreeCell(true)) return false;
    GoldManager& gold = *gm.managers().goldManager;
    GameButtonManager& buttons = *gm.managers().gameButtonManager;
    BotPolicy::Shop shop;
    // A kind whose purchase is offered by ad is one the gold cannot buy now.
    shop.canPayMelee = !gold.isAd(FamilyId::melee);
    shop.canPayRanged = !gold.isAd(FamilyId::ranged);
    shop.meleeCost = gold.cost(FamilyId::melee);
    shop.rangedCost = gold.cost(FamilyId::ranged);
    // Counts first-level fighters of both kinds with one test: if idBase were 100, ids 0 and 100
    // would both leave 0, and the family decides which count goes up.
    for (const Ref<GameObject>& unit : army.playerFighters())
        if (FighterBrain* ai = fighterAI(unit);
            ai && !ai->record()->isRocket && ai->record()->id % familyOf(FamilyId::ranged).idBase == 0)
            ++(ai->record()->family == FamilyId::melee ? shop.firstLevelMelee : shop.firstLevelRanged);
    bool byAd = false;
    // Ads are considered only when gold buys neither kind.
    if (!shop.canPayMelee && !shop.canPayRanged) {
        if (adDeclined_ || adPurchases_ >= maxAdPurchases) return false;
        if (!watchesOffer()) {
            adDeclined_ = true;  // one answer to the offer for this preparation
            return false;
        }
        // Both kinds are opened to the policy, since an ad replaces the price of either.
        shop.canPayMelee = shop.canPayRanged = byAd = true;
    }
    std::optional<BotPolicy::Kind> kind = options_.policy.purchase(shop, rng_);
    if (!kind) return false;
    bool melee = *kind == BotPolicy::Kind::melee;
    const PurchaseButtons& pair = buttons.buttonsOf(melee ? FamilyId::melee : FamilyId::ranged);
    GameObject* button = byAd ? pair.ad : pair.gold;
    if (!tapControl(button)) return false;
    if (byAd) {
        ++adPurchases_;
        // Noted for noticeEvents; an ad purchase sets no spending_, as that note is for gold paid.
        pendingAd_ = melee ? AdKind::melee : AdKind::ranged;
    } else {
        spending_ = melee ? Spending::melee : Spending::ranged;
    }
    doing_ = byAd ? "buying by ad" : "buying";
    // The tap takes two frames and the wait one more, so the next decision comes three frames
    // after this one and sees the new balance and grid.
    wait(1, doing_);
    return true;
}

// A full grid with no pair is a dead end: the weakest fighter goes to the sell spot, which lies over the
// bottom bar while a fighter is held (the drop aims at the FIGHT! button's centre, under the spot). A lone
// first-level fighter of a kind the gold can buy is kept while there is another to sell, since the next
// purchase pairs it.
bool BotPlayer::sellNext(GameController& gm) {
    ArmyManager& army = *gm.managers().armyManager;
    // Every condition of the dead end is checked again here, with the limit of sales per
    // preparation.
    if (!options_.sellWhenStuck || sales_ >= maxSales || army.hasFreeCell(true) || canMerge(gm)) return false;
    Widget* bar = gm.managers().gameButtonManager->parts().startFightButton
                      ? gm.managers().gameButtonManager->parts().startFightButton->getComponent<Widget>()
                      : nullptr;
    if (!bar || !bar->isVisible()) return false;
    std::map<FamilyId, int> firstLevel;
    for (const Ref<GameObject>& unit : army.playerFighters())
        if (FighterBrain* ai = fighterAI(unit);
            ai && !ai->record()->isRocket &&
            positionOf(ai->record()->id, familyOf(ai->record()->family)) == 0)
            ++firstLevel[ai->record()->family];
    GameObject* victim = nullptr;
    int victimPosition = 0;
    bool victimKept = false;  // the victim is a lone first-level fighter worth keeping
    for (const Ref<GameObject>& unit : army.playerFighters()) {
        FighterBrain* ai = fighterAI(unit);
        if (!ai || ai->record()->isRocket || !ai->standing().cell) continue;
        int position = positionOf(ai->record()->id, familyOf(ai->record()->family));
        // Worth keeping: at position 0, the only one of its family there, and of a kind that gold
        // can buy now.
        bool kept = position == 0 && firstLevel[ai->record()->family] == 1 &&
                    !gm.managers().goldManager->isAd(ai->record()->family);
        // A fighter not worth keeping always goes before a kept one; among equals the lower
        // position goes, and on a tie the first found. With a kept melee at 0 and a ranged at 2,
        // the ranged one is sold.
        bool better = !victim || (victimKept && !kept) || (victimKept == kept && position < victimPosition);
        if (!better) continue;
        victim = unit.get();
        victimPosition = position;
        victimKept = kept;
    }
    if (!victim) return false;
    Vec2 spot = bar->screenRect().centre();
    finger_.drag(pixelOf(*victim), {spot.x, static_cast<float>(engine_->screenHeight()) - spot.y});
    ++sales_;
    ++current_.sold;
    // The next rise of the balance is booked as goldSold.
    income_ = Income::sale;
    doing_ = "selling the weakest fighter";
    wait(afterMergeFrames, doing_);
    return true;
}

// True when it tapped the button or still waits for it; false lets prepare go on to start the
// fight.
bool BotPlayer::placeRocket(GameController& gm) {
    if (!options_.useRocket || rocketTapped_ || !gm.managers().rocketManager ||
        gm.managers().rocketManager->stock() <= 0)
        return false;
    ArmyManager& army = *gm.managers().armyManager;
    bool rocketOnGrid =
        std::any_of(army.playerFighters().begin(), army.playerFighters().end(), [](const Ref<GameObject>& u) {
            FighterBrain* ai = fighterAI(u);
            return ai && ai->record()->isRocket;
        });
    if (rocketOnGrid || !army.hasFreeCell(true)) return false;
    if (tapControl(gm.managers().gameButtonManager->parts().rocketButton)) {
        rocketTapped_ = true;
        current_.rocketPlaced = true;
        doing_ = "placing a rocket";
        wait(1, doing_);
        return true;
    }
    // If preparation began at 10.0 s, a missing button is waited for at 11.2 s, but at 11.6 s the
    // fight starts without a rocket.
    if (engine_->time().time() - preparationStart_ < rocketButtonSeconds) {
        wait(idleFrames, "waiting for the rocket button");
        return true;
    }
    return false;
}

// ---- the finger ----------------------------------------------------------------------------------------

Widget* BotPlayer::visibleWidget(const std::string& name) const {
    // A hidden widget of the same name is passed over. The scene must exist, which beforeFrame has
    // checked before any decision is made.
    for (Widget* widget : Canvas::allWidgets(*engine_->scene()))
        if (widget->gameObject().name() == name && widget->isVisible()) return widget;
    return nullptr;
}

bool BotPlayer::tapControl(const std::string& name) {
    Widget* widget = visibleWidget(name);
    return widget && tapControl(&widget->gameObject());
}

// False with nothing queued when the control is missing or hidden, so callers set their notes only
// after a tap that was really made.
bool BotPlayer::tapControl(GameObject* control) {
    Widget* widget = control ? control->getComponent<Widget>() : nullptr;
    if (!widget || !widget->isVisible()) return false;
    Vec2 centre = widget->screenRect().centre();
    // Widget rectangles count y upwards and the finger counts it from the top: on a screen 1920
    // high, a centre at y 300 is tapped at 1620.
    finger_.tap({centre.x, static_cast<float>(engine_->screenHeight()) - centre.y});
    return true;
}

// Without a main camera this is the zero point, the top-left corner; otherwise y is turned over as
// for a tap.
Vec2 BotPlayer::pixelOf(GameObject& fighter) const {
    Camera* camera = Camera::main(*engine_->scene());
    if (!camera) return {};
    Vec3 screen = camera->worldToScreen(fighter.transform().position());
    return {screen.x, static_cast<float>(engine_->screenHeight()) - screen.y};
}
