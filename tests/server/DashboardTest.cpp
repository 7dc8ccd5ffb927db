// The dashboard: behind the operator token, and showing what the installs of each variant did.
#include <regex>

#include "ServerFixture.h"
#include "server/Assignment.h"
#include "server/ExperimentFile.h"

namespace {

using Json = nlohmann::json;

const char* const experiment = R"({"base": {},
  "experiments": [{"name": "intervals", "start": "2026-12-01T00:00:00Z", "stop": "2027-02-01T00:00:00Z",
                   "variants": [{"name": "control", "weight": 1, "settings": {}},
                                {"name": "short", "weight": 1, "settings": {"intfreq": 30}}]}]})";

std::vector<std::string> installsIn(const std::string& variant, int count) {
    std::string problem;
    const auto set = ExperimentFile::parse(experiment, &problem);
    std::vector<std::string> ids;
    for (int i = 0; static_cast<int>(ids.size()) < count; ++i) {
        const std::string id = "player-" + std::to_string(i);
        if (Assignment::variantOf(set->experiments[0], id)->name == variant) ids.push_back(id);
    }
    return ids;
}

class DashboardTest : public ServerFixture {
  protected:
    httplib::Headers operatorHeaders() const {
        return {{"Authorization", std::string("Bearer ") + testOperatorToken}};
    }
    void play(const std::string& install, const std::vector<Json>& events) {
        ASSERT_EQ(client().Get("/v1/config?install=" + install)->status, 200);
        ASSERT_EQ(post(batchBody(install, "analytics", 0, 1000, events))->status, 200);
    }
};

// The row of a table of a variant, as its HTML.
std::string rowOf(const std::string& page, const std::string& table, const std::string& variant) {
    const size_t start = page.find("<table class=\"" + table + "\"");
    const size_t row = page.find("<tr data-variant=\"" + variant + "\">", start);
    if (start == std::string::npos || row == std::string::npos) return "";
    return page.substr(row, page.find("</tr>", row) - row);
}

TEST_P(DashboardTest, OnlyTheOperatorTokenOpensIt) {
    httplib::Client c = client();
    const auto anonymous = c.Get("/");
    EXPECT_EQ(anonymous->status, 401);
    EXPECT_NE(anonymous->body.find("<form method=\"post\" action=\"/login\">"), std::string::npos);
    EXPECT_EQ(anonymous->body.find("Merge Army live ops</h1>\n<p class=\"note\">"), std::string::npos);
    EXPECT_EQ(c.Get("/", {{"Authorization", "Bearer operator-token-of-the-tests-abcdeX"}})->status, 401);
    EXPECT_EQ(c.Get(std::string("/?token=") + testOperatorToken)->status, 401);
    EXPECT_EQ(c.Get("/", {{"Cookie", std::string("mergearmy_operator=") + testOperatorToken}})->status, 401);
    EXPECT_EQ(c.Get("/", operatorHeaders())->status, 200);

    const auto wrong = c.Post("/login", "token=guess", "application/x-www-form-urlencoded");
    EXPECT_EQ(wrong->status, 401);
    EXPECT_FALSE(wrong->has_header("Set-Cookie"));
    const auto right =
        c.Post("/login", std::string("token=") + testOperatorToken, "application/x-www-form-urlencoded");
    ASSERT_EQ(right->status, 303);
    const std::string cookie = right->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(cookie.find(testOperatorToken), std::string::npos);
    const auto withCookie = c.Get("/", {{"Cookie", "other=1; " + cookie.substr(0, cookie.find(';'))}});
    EXPECT_EQ(withCookie->status, 200);

    std::vector<std::string> refusals;
    for (const std::string& line : log()) {
        EXPECT_EQ(line.find("operator-token-of-the-tests"), std::string::npos) << line;
        if (line.find("refused") != std::string::npos) refusals.push_back(line);
    }
    EXPECT_EQ(refusals, (std::vector<std::string>{"server: dashboard refused: no operator token",
                                                  "server: dashboard refused: a wrong operator token",
                                                  "server: dashboard refused: no operator token",
                                                  "server: dashboard refused: a stale session cookie",
                                                  "server: dashboard login refused: wrong operator token"}));
}

TEST_P(DashboardTest, ItShowsEachVariantsInstallsRetentionFunnelAndAds) {
    writeExperiments(experiment);
    const std::vector<std::string> control = installsIn("control", 2), shorter = installsIn("short", 3);
    // The formats as the game's ad network names them.
    const Json rewarded = {{"ad_format", "REWARDED"}, {"value", 0.02}, {"currency", "USD"}};
    const Json interstitial = {{"ad_format", "INTER"}, {"currency", "USD"}};
    // control: one player wins level 1, loses level 2 once, wins it and comes back the next day; the other
    // loses level 1 once and wins it.
    play(control[0], {event("finished_level_1", "2026-06-01T10:00:00.000"),
                      event("failed_level_2", "2026-06-01T10:05:00.000"),
                      event("finished_level_2", "2026-06-01T10:09:00.000"),
                      event("ad_impression", "2026-06-02T09:00:00.000", rewarded)});
    play(control[1], {event("failed_level_1", "2026-06-01T10:00:00.000"),
                      event("finished_level_1", "2026-06-01T10:02:00.000"),
                      event("ad_impression", "2026-06-01T10:03:00.000", interstitial)});
    // short: three players who all win level 1 at once; one comes back a week later.
    for (size_t i = 0; i < shorter.size(); ++i)
        play(shorter[i], {event("finished_level_1", "2026-06-01T10:00:00.000"),
                          event(i == 0 ? "failed_level_2" : "rateus_closed",
                                i == 0 ? "2026-06-08T10:00:00.000" : "2026-06-01T10:01:00.000")});
    // An install served nothing of the experiment: it has events but is counted nowhere.
    ASSERT_EQ(post(batchBody("stranger", "analytics", 0, 10, {event("finished_level_1")}))->status, 200);

    const auto answer = client().Get("/", operatorHeaders());
    ASSERT_EQ(answer->status, 200);
    const std::string& page = answer->body;
    EXPECT_NE(page.find("<section class=\"experiment\" data-experiment=\"intervals\">"), std::string::npos);

    const std::string c = rowOf(page, "summary", "control"), s = rowOf(page, "summary", "short");
    EXPECT_NE(c.find("<td class=\"exposed\">2</td>"), std::string::npos) << c;
    EXPECT_NE(c.find("<td class=\"day1\">50.0% ("), std::string::npos) << c;
    EXPECT_NE(c.find("<td class=\"day7\">0.0% ("), std::string::npos) << c;
    // Rewarded ads per install-day: 1 / 2 days and 0 / 1 day.
    EXPECT_NE(c.find("<td class=\"rewarded\">0.25 ("), std::string::npos) << c;
    // Interstitials: 0 / 2 days and 1 / 1 day.
    EXPECT_NE(c.find("<td class=\"interstitial\">0.50 ("), std::string::npos) << c;
    EXPECT_NE(c.find("<td class=\"revenue\">0.0050 ("), std::string::npos) << c;
    EXPECT_NE(s.find("<td class=\"exposed\">3</td>"), std::string::npos) << s;
    EXPECT_NE(s.find("<td class=\"day7\">33.3% ("), std::string::npos) << s;

    // Differences from the control: first-try win rate at level 1 is 100% against 50%.
    const std::string d = rowOf(page, "differences", "short");
    EXPECT_NE(d.find("<td class=\"first_try_1\">+50.0 pp ("), std::string::npos) << d;
    EXPECT_NE(d.find("<td class=\"day1\">-50.0 pp ("), std::string::npos) << d;

    // Per level: both control players reached level 2, one level 3; level 2 took the first one 2 fights.
    const std::regex level2(
        "<tr data-level=\"2\"><td>2</td><td class=\"reached\">100\\.0% \\([^<]*</td>"
        "<td class=\"first_try\">0\\.0% \\([^<]*</td><td class=\"tries\">2\\.00</td>");
    EXPECT_TRUE(std::regex_search(page, level2));
    EXPECT_NE(page.find("<tr data-level=\"3\"><td>3</td><td class=\"reached\">50.0% ("), std::string::npos);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\0'), 0);
    size_t charts = 0;
    for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) ++charts;
    EXPECT_EQ(charts, 5u);
}

INSTANTIATE_TEST_SUITE_P(Databases, DashboardTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
