#pragma once

#include <QImage>
#include <QString>

namespace pagemoor {

// The read-aloud screens' icons, drawn in code by their asset names, white
// on transparent (tinted before use), at twice their size in points for
// dense screens: "circle.fill", "tts_play_web", "tts_pause",
// "IconsMiscellaneousrefresh Back", "IconsMiscellaneousrefresh",
// "IconsSettingsgear", "star2", "offline-icon", "info.circle", "study_tip".
// An unknown name gives a null image.
namespace ReadAloudImages {

QImage named(const QString &assetName);

} // namespace ReadAloudImages

} // namespace pagemoor
