#pragma once

#include <QFont>

namespace pagemoor {

// The fixed set of fonts the screens take their text styles from. Each is
// built once, on first use (safe from any thread), and kept for the life of
// the process. Sizes are in pixels, which is what a desktop point is on screen.
namespace FontConstants {

const QFont &systemFont8();
const QFont &systemFont10();
const QFont &systemFont11();
const QFont &mediumFont11();
const QFont &systemFont12();
const QFont &lightFont12();
const QFont &mediumFont12();
const QFont &boldFont12();
const QFont &systemFont13();
const QFont &lightFont13();
const QFont &italicFont13();
const QFont &boldItalicFont13();
const QFont &mediumFont13();
const QFont &semiboldFont13();
const QFont &boldFont13();
const QFont &systemFont14();
const QFont &mediumFont14();
const QFont &boldFont14();
const QFont &systemFont15();
const QFont &lightFont15();
const QFont &mediumFont15();
const QFont &semiboldFont15();
const QFont &systemFont16();
const QFont &lightFont16();
const QFont &italicFont16();
const QFont &mediumFont16();
const QFont &boldFont16();
const QFont &systemFont17();
const QFont &lightFont17();
const QFont &semiboldFont17();
const QFont &boldWeightFont17();
const QFont &systemFont18();
const QFont &semiboldFont18();
const QFont &systemFont20();
const QFont &boldFont20();
const QFont &systemFont22();
const QFont &lightFont22();
const QFont &semiboldFont22();
const QFont &systemFont24();
const QFont &semiboldFont24();
const QFont &boldFont24();
const QFont &boldFont26();
const QFont &systemFont30();
const QFont &mediumFont30();
const QFont &systemFont32();
const QFont &slabTitleFont32();
const QFont &boldFont36();

} // namespace FontConstants

} // namespace pagemoor
