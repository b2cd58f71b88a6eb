#pragma once

#include <cstdint>

namespace tessellor {

// Codes of the errors the local platform raises (TessellorError's code).
// 1000 and 1001 are shared with the whole framework.
enum class PlatformErrorCode : std::int32_t {
    tokenInvalid = 1,
    tokenExpired = 2,
    tokenForeignAudience = 3,
    unknownAccount = 4,
    anotherAccountSignedIn = 5,
    signInInProgress = 6,
    notSignedIn = 7,
    linkWithoutSignIn = 8,
    secretStoreUnavailable = 9,
    bookNotFound = 20,
    bookNotLicensed = 21,
    collectionNotFound = 22,
    downloadCancelled = 30,
    downloadVerificationFailed = 31,
    downloadFailed = 32,
    downloadAlreadyRunning = 33,
    removalFailed = 34,
    searchFailed = 40,
    deviceStorageFull = 1000,
    noNetworkConnection = 1001,
};

} // namespace tessellor
