/*
 * Turns one list of type and name pairs into the data of a brand. The preprocessor hands each row
 * to the macro given as X, so the same list becomes fields here and can become other declarations
 * wherever another macro is passed. BrandValues holds the result as plain copyable data, and its
 * two theme methods reach the numbered ramp colours among those fields by slot and step. A new row
 * is enough to add a field, but renaming or removing a ramp colour also has to reach the pointer
 * table behind themeColor, which spells out the field names.
 */
#pragma once

#include "app/config/brand/BrandedButton.h"

#include "tessellor/core/QNNotesTargetEnum.h"
#include "tessellor/core/QNOpalgateMethodEnum.h"
#include "tessellor/core/QNServiceTargetEnum.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace pagemoor {

// Every value of the brand configuration, in the order of AppConfiguration:
// X(type, name). One list feeds the stored values, the protocol's getters
// and the getters of the stored implementation.
#define PAGEMOOR_BRAND_VALUES(X)                                   \
    X(QString, brand)                                              \
    X(QString, brandKey)                                           \
    X(QString, companyName)                                        \
    X(QString, brandColorTheme)                                    \
    X(QString, urlScheme)                                          \
    X(QString, bookLinkingUrlHostnames)                            \
    X(bool, shopNowEnabled)                                        \
    X(QString, exploreName)                                        \
    X(bool, showABNTCitation)                                      \
    X(bool, showAccountEnabled)                                    \
    X(bool, assignmentsEnabled)                                    \
    X(bool, appearanceEnabled)                                     \
    X(bool, flashcardsEnabled)                                     \
    X(QString, signInLogo)                                         \
    X(QString, signInLogoLoader)                                   \
    X(QString, signInLogoAbout)                                    \
    X(bool, signInFillEntireScreen)                                \
    X(bool, signInSkipTermsOfService)                              \
    X(bool, signInEnableAccountCreation)                           \
    X(bool, signInEnableSupportLink)                               \
    X(bool, signInUseOpalgate)                                     \
    X(bool, onboardingEnabled)                                     \
    X(QString, helpHeroImage)                                      \
    X(bool, helpEnableSupportArticles)                             \
    X(bool, helpEnableSupportEmail)                                \
    X(bool, helpEnableSupportPhone)                                \
    X(bool, helpEnableFeedback)                                    \
    X(QString, helpFeedbackUrl)                                    \
    X(QString, mainMenuLogo)                                       \
    X(bool, mainMenuShowPoweredByQNT)                              \
    X(QImage, libraryDefaultBookCover)                             \
    X(QList<BrandedButton>, readerBottomTabBarButtons)             \
    X(QList<BrandedButton>, readerLeftTabBarButtons)               \
    X(bool, expandBottomTabBar)                                    \
    X(QColor, qntCloud7)                                           \
    X(QColor, qntMagic9)                                           \
    X(QColor, primaryColor)                                        \
    X(QColor, qntCloud3)                                           \
    X(QColor, themeColor1A)                                        \
    X(QColor, themeColor2A)                                        \
    X(QColor, themeColor3A)                                        \
    X(QColor, themeColor4A)                                        \
    X(QColor, themeColor5A)                                        \
    X(QColor, themeColor6A)                                        \
    X(QColor, themeColor7A)                                        \
    X(QColor, themeColor8A)                                        \
    X(QColor, themeColor9A)                                        \
    X(QColor, themeColor10A)                                       \
    X(QColor, defaultThemeColorA)                                  \
    X(QColor, themeColor1B)                                        \
    X(QColor, themeColor2B)                                        \
    X(QColor, themeColor3B)                                        \
    X(QColor, themeColor4B)                                        \
    X(QColor, themeColor5B)                                        \
    X(QColor, themeColor6B)                                        \
    X(QColor, themeColor7B)                                        \
    X(QColor, themeColor8B)                                        \
    X(QColor, themeColor9B)                                        \
    X(QColor, themeColor10B)                                       \
    X(QColor, defaultThemeColorB)                                  \
    X(QColor, themeColor1C)                                        \
    X(QColor, themeColor2C)                                        \
    X(QColor, themeColor3C)                                        \
    X(QColor, themeColor4C)                                        \
    X(QColor, themeColor5C)                                        \
    X(QColor, themeColor6C)                                        \
    X(QColor, themeColor7C)                                        \
    X(QColor, themeColor8C)                                        \
    X(QColor, themeColor9C)                                        \
    X(QColor, themeColor10C)                                       \
    X(tessellor::QNServiceTargetEnum, serviceTarget)               \
    X(tessellor::QNNotesTargetEnum, notesTarget)                   \
    X(tessellor::QNOpalgateMethodEnum, opalgateMethod)             \
    X(bool, mathJaxBeta)                                           \
    X(QColor, primaryTextColor)                                    \
    X(QString, updateFeedUrl)                                      \
    X(QString, updateApiHost)                                      \
    X(QString, updateNightlyBaseUrl)                               \
    X(QString, updatePublicKey)                                    \
    X(bool, developerOptionsEnabled)

// The stored values of a brand configuration.
struct BrandValues
{
// Makes one field from one row: X(bool, mathJaxBeta) becomes bool mathJaxBeta{}. The empty braces
// matter for types such as bool, which would otherwise hold an indeterminate value; with them
// flags start false, strings and lists empty, the image null and colours invalid. The preprocessor
// splits a row at its commas, so a type that has one between angle brackets needs an alias first,
// while QList<BrandedButton> fits as it stands. Fields are declared in list order, so a row put in
// the middle shifts the later ones for code that initialises the struct by position.
#define PAGEMOOR_BRAND_FIELD(type, name) type name{};
    PAGEMOOR_BRAND_VALUES(PAGEMOOR_BRAND_FIELD)
#undef PAGEMOOR_BRAND_FIELD

    // Ramp slot A, B or C (0, 1, 2) at step 1 to 10; invalid otherwise.
    QColor themeColor(int slot, int step) const;
    // Overwrites one ramp colour in place. Slots count from zero but steps from one, so (2, 1)
    // writes themeColor1C and (0, 10) writes themeColor10A. A position outside the ramps, such as
    // (3, 1) or (0, 0), changes no field and reports nothing, so a caller that has to know must
    // check the range itself. The colour is stored as given: an invalid one is accepted, and then
    // reads back just like a position that does not exist. defaultThemeColorA and
    // defaultThemeColorB are not part of the ramps and are set through their fields.
    void setThemeColor(int slot, int step, const QColor &color);
};

} // namespace pagemoor
