#pragma once
// For the sources that talk through cpp-httplib (not in the web build, which has the browser's fetch).
#include <httplib.h>

#include <string>

// What went wrong on the way to a server that gave no answer, for a person: peer names the other side
// ("server", "collector").
inline std::string transportProblem(httplib::Error error, const std::string& peer) {
    switch (error) {
        case httplib::Error::Connection:
            return "could not connect to the " + peer;
        case httplib::Error::ConnectionTimeout:
            return "the " + peer + " did not accept the connection in time";
        case httplib::Error::Read:
            return "the " + peer + "'s answer did not arrive in time";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
        case httplib::Error::SSLServerVerification:
            return "the secure connection failed";
        default:
            return "the request failed (" + httplib::to_string(error) + ")";
    }
}
