/*
 * Turns one fight into a comma-separated line and back. toCsv writes the 18 leading fields itself
 * and lets appendedCsv add the other 25; fromCsv splits the line, checks the field count, parses
 * the leading fields and hands the rest to appendedFromCsv. Fields are known by position alone, so
 * the header, both writers and both readers must keep one order, and a new column changes them all
 * and allColumns too. Reading is strict: one bad field refuses the whole line.
 */
#include "lab/LabRow.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/engine/FloatChars.h"

namespace {

// Empty fields are kept, so "a,,b" gives three fields and an empty line gives one empty field.
// Quotes have no meaning here.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The whole text must be the number: from_chars stops at the first foreign character, so "12x"
// leaves end before the text's end and is refused. A leading space and a number too large for T
// are refused too.
template <class T>
bool whole(const std::string& text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool decimal(const std::string& text, double& value) {
    auto [end, ec] = FloatChars::fromChars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* LabRow::header() {
    return "settings,seed,policy,level,result,fight_seconds,retries,gold_before,gold_after,player_strength,"
           "enemy_strength,predicted_winner,player_fighters,enemy_fighters,melee_bought,ranged_bought,rocket,"
           "payment,play_seconds,session,rewarded_wheel,rewarded_melee,rewarded_ranged,rewarded_offline,"
           "interstitials,"
           "ad_revenue,gold_victory,gold_defeat,gold_wheel,gold_offline,gold_ads,gold_other,spent_melee,"
           "spent_ranged,spent_other,gold_at_fight,next_price,stuck,estimate_player_left,estimate_enemy_left,"
           "estimate_steps,sold,gold_sold";
}

namespace {

// firstColumns is also the index of the first appended field, where appendedFromCsv starts
// reading.
constexpr size_t firstColumns = 18, allColumns = 43;

std::string fixed(double value, const char* format) {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Each field brings its own leading comma, so the result can be put straight behind the last
// leading field.
std::string appendedCsv(const FightRecord& f) {
    std::string text;
    auto add = [&text](const std::string& field) { text += "," + field; };
    add(fixed(f.playSeconds, "%.3f"));
    add(std::to_string(f.session));
    for (int count : {f.rewardedWheel, f.rewardedMelee, f.rewardedRanged, f.rewardedOffline, f.interstitials})
        add(std::to_string(count));
    add(fixed(f.adRevenue, "%.6f"));
    for (int32_t gold : {f.goldVictory, f.goldDefeat, f.goldWheel, f.goldOffline, f.goldAds, f.goldOther,
                         f.spentMelee, f.spentRanged, f.spentOther, f.goldAtFight, f.nextPrice})
        add(std::to_string(gold));
    add(f.stuck ? "1" : "0");
    add(std::to_string(f.estimatePlayerLeft));
    add(std::to_string(f.estimateEnemyLeft));
    add(std::to_string(f.estimateSteps));
    add(std::to_string(f.sold));
    add(std::to_string(f.goldSold));
    return text;
}

// Relies on fromCsv having checked that v holds allColumns fields; nothing here tests the index.
bool appendedFromCsv(const std::vector<std::string>& v, FightRecord& f) {
    size_t i = firstColumns;
    bool ok = decimal(v[i++], f.playSeconds) && whole(v[i++], f.session);
    for (int* count :
         {&f.rewardedWheel, &f.rewardedMelee, &f.rewardedRanged, &f.rewardedOffline, &f.interstitials})
        ok = ok && whole(v[i++], *count);
    ok = ok && decimal(v[i++], f.adRevenue);
    for (int32_t* gold :
         {&f.goldVictory, &f.goldDefeat, &f.goldWheel, &f.goldOffline, &f.goldAds, &f.goldOther,
          &f.spentMelee, &f.spentRanged, &f.spentOther, &f.goldAtFight, &f.nextPrice})
        ok = ok && whole(v[i++], *gold);
    // Once ok is false the && chains above skip their i++, so i can lag behind but not run past
    // the end. What stuck then gets doesn't matter, as the caller drops the row.
    ok = ok && (v[i] == "0" || v[i] == "1");
    f.stuck = v[i++] == "1";
    return ok && whole(v[i++], f.estimatePlayerLeft) && whole(v[i++], f.estimateEnemyLeft) &&
           whole(v[i++], f.estimateSteps) && whole(v[i++], f.sold) && whole(v[i++], f.goldSold);
}

}  // namespace

// Nothing is quoted or escaped, so settings and policy must hold no comma, or fromCsv would count
// too many fields.
std::string LabRow::toCsv() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", fight.fightSeconds);
    const FightRecord& f = fight;
    return settings + "," + std::to_string(seed) + "," + policy + "," + std::to_string(f.level) + "," +
           (f.won ? "win" : "loss") + "," + seconds + "," + std::to_string(f.retries) + "," +
           std::to_string(f.goldBefore) + "," + std::to_string(f.goldAfter) + "," +
           std::to_string(f.playerStrength) + "," + std::to_string(f.enemyStrength) + "," +
           (f.predictedEnemyWin ? "enemy" : "player") + "," + std::to_string(f.playerFighters) + "," +
           std::to_string(f.enemyFighters) + "," + std::to_string(f.meleeBought) + "," +
           std::to_string(f.rangedBought) + "," + (f.rocketPlaced ? "1" : "0") + "," +
           (f.wheelClaimed ? "wheel" : "plain") + appendedCsv(f);
}

std::optional<LabRow> LabRow::fromCsv(const std::string& line) {
    std::vector<std::string> v = splitFields(line);
    // The count comes first because every index below depends on it.
    if (v.size() != allColumns || v[0].empty() || v[2].empty()) return std::nullopt;
    LabRow row;
    FightRecord& f = row.fight;
    row.settings = v[0];
    row.policy = v[2];
    bool ok = whole(v[1], row.seed) && whole(v[3], f.level) && (v[4] == "win" || v[4] == "loss") &&
              decimal(v[5], f.fightSeconds) && whole(v[6], f.retries) && whole(v[7], f.goldBefore) &&
              whole(v[8], f.goldAfter) && whole(v[9], f.playerStrength) && whole(v[10], f.enemyStrength) &&
              (v[11] == "enemy" || v[11] == "player") && whole(v[12], f.playerFighters) &&
              whole(v[13], f.enemyFighters) && whole(v[14], f.meleeBought) && whole(v[15], f.rangedBought) &&
              (v[16] == "0" || v[16] == "1") && (v[17] == "plain" || v[17] == "wheel") &&
              appendedFromCsv(v, f);
    if (!ok) return std::nullopt;
    // The words were checked above, so whatever isn't "win" here is "loss"; the same goes for the
    // three flags below.
    f.won = v[4] == "win";
    f.predictedEnemyWin = v[11] == "enemy";
    f.rocketPlaced = v[16] == "1";
    f.wheelClaimed = v[17] == "wheel";
    return row;
}
