#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace pagemoor {

// Where a feedback survey opens: the platform's own survey address when it
// gives one, else the brand configuration's ("Help" ▸ "feedback_url"), told
// the person's platform ("platform=linux"). Only a web address (http or
// https, with a host) is ever opened; with none, the feedback commands are
// not offered.
namespace FeedbackSurvey {

bool isWebAddress(const QUrl &url);

// The brand's survey, as it opens; none when the brand names no web address.
std::optional<QUrl> brandAddress(const QString &configured);

// The platform's survey when it is a web address, else the brand's.
std::optional<QUrl> address(const std::optional<QString> &platform, const QString &configured);

} // namespace FeedbackSurvey

} // namespace pagemoor
