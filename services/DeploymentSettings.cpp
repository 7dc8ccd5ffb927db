/*
 * Turns deployment JSON into a checked DeploymentSettings, or into one line naming the field at
 * fault. load reads the size-limited file and hands its text to parse, which gets a tree from
 * JsonReader and lets fromJson walk it in a fixed order. The helpers throw FieldError at the first
 * bad field, and parse catches it, so its caller gets an empty optional and a message. defaults
 * fills the same structure without any parsing, and remoteConfigAddress filters out reserved
 * example hosts when the address is asked for.
 */
#include "services/DeploymentSettings.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/LogText.h"
#include "platform/json/JsonReader.h"
#include "platform/net/HttpAddress.h"
#include "platform/os/RegularFile.h"

namespace {

using Json = nlohmann::json;
using CharTest = std::function<bool(char)>;

// A settings file is a few kilobytes; the bound only keeps a wrong file from costing memory.
constexpr size_t maxFileBytes = 1 << 20;
// Passed to LogText::shown as the limit for the source name that opens each error line.
constexpr size_t maxShownPath = 240;

// A field that is missing or malformed; carries the dotted path and what is wrong, never the value.
struct FieldError {
    std::string path;
    std::string problem;
};

bool isLowerAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
// Bytes above 126 fail whether char is signed or not: they are either negative, so below the
// blank, or too large.
bool isPrintableNonBlank(char c) {
    return c > ' ' && c < 127;
}
// Used for the ad SDK key as it stands; isPackageId shares it but rules out '-' itself.
bool isKeyChar(char c) {
    return isLowerAlnum(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// Top-level fields pass an empty parent, so the path reads "ad_units" and not ".ad_units"; nested
// ones give "ad_units.banner".
std::string joinPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "." + name;
}

// Returns a reference into the caller's tree, valid only as long as that tree. find on a value
// that is no object gives end(), which would be reported as a missing field, so callers check the
// parent's type first, as fromJson and objectField do.
const Json& member(const Json& object, const std::string& parentPath, const std::string& name) {
    auto it = object.find(name);
    if (it == object.end()) throw FieldError{joinPath(parentPath, name), "is missing"};
    return *it;
}

const Json& objectField(const Json& object, const std::string& parentPath, const std::string& name) {
    const Json& value = member(object, parentPath, name);
    if (!value.is_object()) throw FieldError{joinPath(parentPath, name), "must be an object"};
    return value;
}

std::string stringField(const Json& object, const std::string& parentPath, const std::string& name) {
    const Json& value = member(object, parentPath, name);
    if (!value.is_string()) throw FieldError{joinPath(parentPath, name), "must be a string"};
    return value.get<std::string>();
}

// A string of exactly `length` characters that all pass `allowed`.
std::string shapedField(const Json& object, const std::string& parentPath, const std::string& name,
                        size_t length, const CharTest& allowed, const std::string& shape) {
    std::string text = stringField(object, parentPath, name);
    // The length is counted in bytes and must match exactly. One failing character is enough: 16
    // characters with a single 'A' among them do not pass isLowerHex.
    bool ok = text.size() == length;
    for (char c : text) ok = ok && allowed(c);
    if (!ok) throw FieldError{joinPath(parentPath, name), "must be " + shape};
    return text;
}

double numberField(const Json& object, const std::string& parentPath, const std::string& name, double min,
                   double max) {
    const Json& value = member(object, parentPath, name);
    const std::string path = joinPath(parentPath, name);
    if (!value.is_number()) throw FieldError{path, "must be a number"};
    const double number = value.get<double>();
    // Both bounds are allowed, so a fill_rate of 0 or 1 passes. The negated form also refuses a
    // NaN, for which every comparison is false.
    if (!(number >= min && number <= max)) {
        // A stream prints the bounds briefly, as "0..3600", where std::to_string would give six
        // decimals to each.
        std::ostringstream range;
        range << "must lie in " << min << ".." << max;
        throw FieldError{path, range.str()};
    }
    return number;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool hasUrlScheme(const std::string& url, std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes) {
        const std::string prefix = std::string(scheme) + "://";
        if (startsWith(url, prefix) && url.size() > prefix.size()) return true;
    }
    return false;
}

// The host of an http(s) address, lower-case, without user, port or a final dot; empty for other schemes.
std::string httpHost(const std::string& url) {
    size_t start = std::string::npos;
    for (const char* scheme : {"http://", "https://"})
        if (startsWith(url, scheme)) start = std::string(scheme).size();
    if (start == std::string::npos) return "";
    // Without a path, query or fragment find_first_of gives npos; the count is then still larger
    // than what remains, and substr stops at the end of the text.
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    if (const size_t colon = host.find(':'); colon != std::string::npos) host.erase(colon);
    while (!host.empty() && host.back() == '.') host.pop_back();
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

// Matches the domain itself or a name below it, with a dot right before the suffix. In
// "config.example.com" the character at 18 - 11 - 1 = 6 is that dot; "myexample.com" has 'y' at
// index 1 and fails. The size test comes first and keeps the index from wrapping below zero.
bool isInDomain(const std::string& host, const std::string& domain) {
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

// Names reserved for examples and for names that must not resolve (RFC 2606): no server answers there.
bool isReservedExampleHost(const std::string& host) {
    // The last two entries are whole top-level domains, so "a.invalid" matches as well. An empty
    // host matches none of them.
    for (const char* domain : {"example.com", "example.net", "example.org", "example", "invalid"})
        if (isInDomain(host, domain)) return true;
    return false;
}

bool isEmailAddress(const std::string& text) {
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return false;
    const size_t dot = text.find('.', at);
    if (dot == std::string::npos || dot == at + 1 || dot + 1 >= text.size()) return false;
    for (char c : text)
        if (c <= ' ' || c == '?' || c == '&' || c == '#' || c == '/') return false;
    return true;
}

bool isHost(const std::string& text) {
    // Without a colon find gives npos, and min makes the whole text the name.
    const size_t nameLength = std::min(text.find(':'), text.size());
    // Name and port have separate limits; the extra 1 makes room for the colon.
    if (nameLength == 0 || nameLength > HttpAddress::maxHostLength ||
        text.size() - nameLength > 1 + HttpAddress::maxPortLength)
        return false;
    for (char c : text)
        if (!(isLowerAlnum(c) || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == ':')) return false;
    return true;
}

// Reverse-domain identifier: at least two dot-separated segments, each starting with a letter.
bool isPackageId(const std::string& text) {
    // Starting with one empty segment means that a leading, trailing or doubled dot leaves an
    // empty segment behind, which the check below refuses: "com..app" splits into "com", "" and
    // "app".
    std::vector<std::string> segments(1);
    for (char c : text) {
        if (c == '.')
            segments.emplace_back();
        else
            segments.back() += c;
    }
    if (segments.size() < 2) return false;
    for (const std::string& segment : segments) {
        if (segment.empty() || !std::isalpha(static_cast<unsigned char>(segment[0]))) return false;
        // Leaves letters, digits and '_'.
        for (char c : segment)
            if (!(isKeyChar(c) && c != '-')) return false;
    }
    return true;
}

// Role names are words joined by '_' ("level_5", "tutorial_completed"); tokens and keys are not.
bool looksLikeRole(const std::string& name) {
    // Decides whether an unknown entry's name may appear in the error text: "level_7" may, while
    // "abc123" has no '_' and stays hidden.
    if (name.size() > 40 || name.empty() || name.front() == '_' || name.back() == '_' ||
        name.find('_') == std::string::npos)
        return false;
    for (char c : name)
        if (!(isLowerAlnum(c) || c == '_')) return false;
    return true;
}

void require(bool ok, const std::string& path, const std::string& problem) {
    if (!ok) throw FieldError{path, problem};
}

// An address within the bounds an HTTP client is built for (HttpAddress); a file:// one within its length.
void requireBoundedAddress(const std::string& url, const std::string& path) {
    // The length limit holds for every scheme; the checks after it are for HTTP addresses only.
    if (url.size() > HttpAddress::maxUrlLength)
        throw FieldError{path, "is longer than " + std::to_string(HttpAddress::maxUrlLength) + " characters"};
    if (!HttpAddress::isHttp(url)) return;
    if (const std::string why = HttpAddress::problem(url); !why.empty()) throw FieldError{path, why};
}

// Later additions, both optional. A write key only goes to our own server, so one without it is a mistake,
// as is our server's collector without the key it asks every batch for.
void readLiveOpsServer(const Json& root, DeploymentSettings& s) {
    if (root.contains("live_ops_server")) {
        // The contains test has to come first: operator[] on a const Json is undefined for a key
        // that is not there.
        const Json& flag = root["live_ops_server"];
        require(flag.is_boolean(), "live_ops_server", "must be true or false");
        s.liveOpsServer = flag.get<bool>();
    }
    if (root.contains("collector_write_key")) {
        const std::string key = stringField(root, "", "collector_write_key");
        bool ok = key.size() >= 16 && key.size() <= 256;
        for (char c : key) ok = ok && isPrintableNonBlank(c);
        require(ok, "collector_write_key", "must be 16 to 256 printable ASCII characters without blanks");
        // Relies on the flag having been read above; reading the key first would refuse every file
        // that has one.
        require(s.liveOpsServer, "collector_write_key",
                "is sent to our own server only: set \"live_ops_server\": true");
        s.collectorWriteKey = Secret(key);
    }
    // Passes when the server is not our own, when no collector is set, or when a key was read. An
    // own server with an empty collector_url therefore needs no key.
    require(!s.liveOpsServer || s.collectorUrl.empty() || !s.collectorWriteKey.empty(), "collector_write_key",
            "is missing: our own server takes no batch without it");
}

// The order of the reads decides which fault is reported when a file has several. The settings are
// built in a local object, so a throw discards whatever was filled in so far.
DeploymentSettings fromJson(const Json& root) {
    if (!root.is_object()) throw FieldError{"(top level)", "must be an object"};
    DeploymentSettings s;
    s.adSdkKey = Secret(
        shapedField(root, "", "ad_sdk_key", 86, isKeyChar, "86 characters of letters, digits, '-' or '_'"));
    const Json& units = objectField(root, "", "ad_units");
    const std::string hex16 = "16 lower-case hexadecimal digits";
    s.bannerAdUnitId = shapedField(units, "ad_units", "banner", 16, isLowerHex, hex16);
    s.interstitialAdUnitId = shapedField(units, "ad_units", "interstitial", 16, isLowerHex, hex16);
    s.rewardedAdUnitId = shapedField(units, "ad_units", "rewarded", 16, isLowerHex, hex16);
    s.adPlatform = stringField(root, "", "ad_platform");
    require(!s.adPlatform.empty(), "ad_platform", "must not be empty");

    const Json& attribution = objectField(root, "", "attribution");
    s.attributionAppToken = Secret(shapedField(attribution, "attribution", "app_token", 12, isLowerAlnum,
                                               "12 lower-case letters or digits"));
    const Json& events = objectField(attribution, "attribution", "events");
    // The role list drives the reading, so each role in it is required, and a mistyped one is
    // reported here as missing.
    for (const std::string& role : DeploymentSettings::attributionEventRoles())
        s.attributionEventTokens[role] = Secret(shapedField(events, "attribution.events", role, 6,
                                                            isLowerAlnum, "6 lower-case letters or digits"));
    // By now all known roles are stored, so whatever is not in the map is a surplus entry and
    // fails the file.
    for (const auto& [name, value] : events.items()) {
        if (s.attributionEventTokens.count(name) == 1) continue;
        // A mistyped role is worth naming; a name that could be a token put in the wrong place is not shown.
        if (!looksLikeRole(name)) throw FieldError{"attribution.events", "holds an entry that is no role"};
        throw FieldError{"attribution.events." + name, "is not a known role"};
    }

    s.contactEmail = stringField(root, "", "contact_email");
    require(isEmailAddress(s.contactEmail), "contact_email", "must be an e-mail address");
    const Json& privacy = objectField(root, "", "privacy_page");
    s.privacyScheme = stringField(privacy, "privacy_page", "scheme");
    require(s.privacyScheme == "http" || s.privacyScheme == "https", "privacy_page.scheme",
            "must be \"http\" or \"https\"");
    s.privacyHost = stringField(privacy, "privacy_page", "host");
    require(isHost(s.privacyHost), "privacy_page.host", "must be a host name");
    s.packageId = stringField(root, "", "package_id");
    require(isPackageId(s.packageId), "package_id", "must be a reverse-domain identifier");
    s.remoteConfigUrl = stringField(root, "", "remote_config_url");
    require(hasUrlScheme(s.remoteConfigUrl, {"http", "https", "file"}), "remote_config_url",
            "must be an http://, https:// or file:// address");
    requireBoundedAddress(s.remoteConfigUrl, "remote_config_url");
    s.collectorUrl = stringField(root, "", "collector_url");
    require(s.collectorUrl.empty() || hasUrlScheme(s.collectorUrl, {"http", "https"}), "collector_url",
            "must be empty or an http:// or https:// address");
    requireBoundedAddress(s.collectorUrl, "collector_url");

    // Must run after collector_url is stored: its last check reads s.collectorUrl and would
    // otherwise pass for any file.
    readLiveOpsServer(root, s);

    const Json& simulation = objectField(root, "", "ad_simulation");
    AdSimulation& ads = s.adSimulation;
    ads.fillRate = numberField(simulation, "ad_simulation", "fill_rate", 0, 1);
    ads.loadLatencySeconds = numberField(simulation, "ad_simulation", "load_latency_seconds", 0, 3600);
    // Later additions: files written before them still load, with the simulation's defaults.
    if (simulation.contains("revenue_usd")) {
        // The group is optional as a whole; once present, it must hold all three amounts.
        const Json& revenue = objectField(simulation, "ad_simulation", "revenue_usd");
        const std::string path = "ad_simulation.revenue_usd";
        ads.bannerRevenue = numberField(revenue, path, "banner", 0, 100);
        ads.interstitialRevenue = numberField(revenue, path, "interstitial", 0, 100);
        ads.rewardedRevenue = numberField(revenue, path, "rewarded", 0, 100);
    }
    if (simulation.contains("consent_dialog_state")) {
        double state = numberField(simulation, "ad_simulation", "consent_dialog_state", 0, 2);
        // The cast drops the fraction, so 1.5 becomes 1, differs and is refused, while 1.0 passes.
        // The range check before it keeps the cast within int.
        require(state == static_cast<int>(state), "ad_simulation.consent_dialog_state", "must be 0, 1 or 2");
        ads.consentDialogState = static_cast<int>(state);
    }
    return s;
}

// These names are the keys a settings file must have under attribution.events, 36 in all, so
// adding one here makes files without it fail to load. Their order also sets the token numbers in
// defaults.
std::vector<std::string> buildRoles() {
    std::vector<std::string> roles{"level_completed"};
    for (int level : {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100})
        roles.push_back("level_" + std::to_string(level));
    roles.insert(roles.end(), {"tutorial_completed", "interstitial_completed", "rewarded_completed"});
    for (int count : {2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50})
        roles.push_back("rewards_" + std::to_string(count));
    for (int minutes : {1, 5, 10, 15, 20, 25, 30, 40, 50, 60})
        roles.push_back("play_time_" + std::to_string(minutes));
    return roles;
}

// A null error is accepted: the message is dropped, and the caller's empty optional is the only
// sign of failure.
bool fail(std::string* error, const std::string& line) {
    if (error) *error = line;
    return false;
}

}  // namespace

const std::vector<std::string>& DeploymentSettings::attributionEventRoles() {
    // Built on the first call and shared afterwards, so callers may keep the reference.
    static const std::vector<std::string> roles = buildRoles();
    return roles;
}

const Secret& DeploymentSettings::attributionEventToken(const std::string& role) const {
    // at throws std::out_of_range for a name that is not in the map. After parse or defaults every
    // name from attributionEventRoles is there.
    return attributionEventTokens.at(role);
}

// source serves only to label the error line; nothing is read from it.
std::optional<DeploymentSettings> DeploymentSettings::parse(const std::string& text,
                                                            const std::string& source, std::string* error) {
    const std::string where = "deployment settings " + LogText::shown(source, maxShownPath) + ": ";
    std::string problem;
    // The size limit is given again here because text can reach parse without going through load;
    // the depth limit stays at the reader's default.
    const std::optional<Json> root =
        JsonReader::parse(text, JsonLimits{maxFileBytes, JsonLimits{}.maxDepth}, &problem);
    if (!root) {
        // The reader names the place (line and column, or the field), never the text there.
        fail(error, where + problem);
        return std::nullopt;
    }
    try {
        return fromJson(*root);
    } catch (const FieldError& e) {
        fail(error, where + "field \"" + e.path + "\" " + e.problem);
    }
    return std::nullopt;
}

std::optional<DeploymentSettings> DeploymentSettings::load(const std::filesystem::path& path,
                                                           std::string* error) {
    std::string problem;
    const std::optional<std::string> text = RegularFile::read(path, maxFileBytes, &problem);
    if (!text) {
        // parse is not reached in this case, so the same opening words are put together here.
        fail(error, "deployment settings " + LogText::shown(path.string(), maxShownPath) + ": " + problem);
        return std::nullopt;
    }
    return parse(*text, path.string(), error);
}

DeploymentSettings DeploymentSettings::defaults() {
    DeploymentSettings s;
    // Padded with 63 more characters to 86, the length fromJson asks of ad_sdk_key.
    std::string key = "PLACEHOLDER_ad_sdk_key-";
    while (key.size() < 86) key += 'x';
    s.adSdkKey = Secret(key);
    s.bannerAdUnitId = "0000000000000001";
    s.interstitialAdUnitId = "0000000000000002";
    s.rewardedAdUnitId = "0000000000000003";
    s.adPlatform = "placeholder";
    s.attributionAppToken = Secret("placeholder1");
    int index = 0;
    for (const std::string& role : attributionEventRoles()) {
        std::string number = std::to_string(++index);
        // Zero-padded to the six characters the file format asks for: role 1 gets "tok001" and
        // role 36 "tok036". The subtraction is unsigned, so a number of more than three digits
        // would wrap around.
        s.attributionEventTokens[role] = Secret("tok" + std::string(3 - number.size(), '0') + number);
    }
    s.contactEmail = "contact@example.com";
    s.privacyScheme = "https";
    s.privacyHost = "www.example.com";
    s.packageId = "com.zorvane.mergearmy";
    s.remoteConfigUrl = "https://config.example.com/mergearmy/remote-config.json";
    s.collectorUrl = "";
    s.adSimulation = AdSimulation{};  // its defaults are the shipped values
    return s;
}

std::string DeploymentSettings::remoteConfigAddress() const {
    return isReservedExampleHost(httpHost(remoteConfigUrl)) ? std::string() : remoteConfigUrl;
}
