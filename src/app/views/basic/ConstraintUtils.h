#pragma once

class QWidget;

namespace pagemoor {

// Pinning a child widget to its container without writing layout code:
// each function checks its precondition and, when it fails, prints one line
// to standard output and changes nothing. A pinned child follows its
// container's size from then on.
namespace ConstraintUtils {

// The container "contains" the child when the child is a direct child, or a
// direct child of the container's first child widget (a scroll area's
// document inside its viewport).
bool contains(const QWidget *mainView, const QWidget *subView);

void addFullViewConstraints(QWidget *subView, QWidget *mainView);
void addTopConstraint(QWidget *subView, QWidget *mainView);
void addWidthConstraints(QWidget *subView, QWidget *mainView);
// Width equal; height equal unless the child's own minimum or maximum says otherwise.
void addWidthHeightConstraints(QWidget *subView, QWidget *mainView);
// Edge to edge in the parent, at least 38 (100) pixels wide.
void addHorizontalConstraintsAt38(QWidget *toView);
void addFullHorizontalConstraints(QWidget *toView);

} // namespace ConstraintUtils

} // namespace pagemoor
