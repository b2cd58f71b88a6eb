/*
 * Runs the application's one read-aloud bar on behalf of a book's reader window. Opening takes the
 * bar from the window controller, turns off the read aloud of the book it served before, points it
 * at this coordinator and reader, binds it, and starts reading after startDelayMs. Menu commands
 * look up the open bar and go through the coordinator stored in it, so the object that receives a
 * command may hand it to another one. Closing compares fqid first, because the bar may have moved
 * to a different book since.
 */
#include "app/readaloud/ReadAloudCoordinator.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/readaloud/TTSControlViewController.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/views/basic/BasicView.h"

#include <QAction>
#include <QTimer>

#include <cmath>

namespace pagemoor {

ReadAloudCoordinator::ReadAloudCoordinator(ReadAloudReader *reader,
                                           ReadAloudWindows *windowController, QObject *parent)
    : QObject(parent), reader(reader), windowController(windowController),
      fqid(reader ? reader->fqid() : QString())
{
}

ReadAloudCoordinator::~ReadAloudCoordinator() = default;

void ReadAloudCoordinator::openReadAloud(std::optional<tessellor::QNBookLocation> startingAt)
{
    QWidget *parentWindow = reader ? reader->readerWindow() : nullptr;
    if (!windowController)
        return;
    TTSControlViewController *bar = windowController->openTTSControlWindow(parentWindow);
    if (!bar)
        return;
    const bool isEPUB = reader && reader->isEPUB();
    // The bar moves over from another book: that book's read aloud goes first.
    if (bar->fqid != fqid && bar->reader && bar->reader->hasReadAloudViewModel()) {
        // readAloudViewModel() makes a model on first use, so hasReadAloudViewModel() is asked
        // first: a book that never read aloud gets no model just to be turned off.
        if (ReadAloudViewModel *previous = bar->reader->readAloudViewModel())
            previous->turnOff();
    }
    bar->readAloudCoordinator = this;
    bar->reader = reader;
    bar->windowController = windowController;
    bar->isEPUB = isEPUB;
    bar->fqid = fqid;
    bar->setRecenterVisible(false, false);
    bar->bindControls();
    bar->bindViewModel();

    QPointer<ReadAloudCoordinator> self(this);
    // The reader is held weakly and its window can close during the delay, so it is tested again
    // here. The reader learns that read aloud is on before its model is asked to play.
    QTimer::singleShot(startDelayMs, this, [self, startingAt] {
        if (!self || !self->reader)
            return;
        self->reader->setTtsIsOn(true);
        if (startingAt) {
            if (ReadAloudViewModel *model = self->reader->readAloudViewModel())
                model->playFromLocation(*startingAt);
        }
    });
}

void ReadAloudCoordinator::closeReadAloud()
{
    if (!windowController)
        return;
    TTSControlViewController *bar = windowController->existingTTSControlViewController(false);
    // A bar that now serves another book is left running.
    if (!bar || bar->fqid != fqid)
        return;
    bar->turnOff();
    if (QWidget *window = bar->theView()->window())
        window->close();
}

void ReadAloudCoordinator::turnOffReadAloud()
{
    closeReadAloud();
}

double ReadAloudCoordinator::steppedSpeed(double speed, double step, double minimum, double maximum)
{
    // A tenth at a time, and never past the ends: 3.9 + 0.1 is 4.0, not
    // 4.000000000000001 beyond the fastest.
    const double stepped = std::round((speed + step) * 10.0) / 10.0;
    // Clamping comes after rounding, so a limit that is not a whole tenth still holds: 2.0 + 0.1
    // with a maximum of 2.05 gives 2.05. std::clamp requires minimum to be no greater than
    // maximum.
    return std::clamp(stepped, minimum, maximum);
}

void ReadAloudCoordinator::handleReadAloudMenu(QAction *item)
{
    const std::optional<int> tag = readAloudMenuItemTag(item);
    if (!tag)
        return;
    TTSControlViewController *bar
        = windowController ? windowController->existingTTSControlViewController(false) : nullptr;
    // With a bar open, its own coordinator acts. Even the open command then reopens the bar's
    // current book instead of moving the bar to the book of this window.
    ReadAloudCoordinator *acting = this;
    if (bar) {
        acting = bar->readAloudCoordinator;
        if (!acting)
            return;
    }
    if (*tag == int(ReadAloudMenuTag::openReadAloud)) {
        acting->openReadAloud(std::nullopt);
        return;
    }
    if (!bar)
        return;
    switch (ReadAloudMenuTag(*tag)) {
    case ReadAloudMenuTag::playPause:
        // Play, skip and recenter press the bar's own buttons, so menu and bar share one path.
        bar->playPauseButton()->performClick();
        return;
    case ReadAloudMenuTag::close:
        acting->closeReadAloud();
        return;
    case ReadAloudMenuTag::skipForward:
        bar->skipForwardButton()->performClick();
        return;
    case ReadAloudMenuTag::skipBack:
        bar->skipBackButton()->performClick();
        return;
    case ReadAloudMenuTag::recenter:
        bar->recenterButton()->performClick();
        return;
    case ReadAloudMenuTag::increaseSpeed:
    case ReadAloudMenuTag::decreaseSpeed: {
        ReadAloudViewModel *model = bar->readAloudViewModel();
        if (!model || !model->speechController())
            return;
        const auto *controller = model->speechController();
        const double step = *tag == int(ReadAloudMenuTag::increaseSpeed) ? 0.1 : -0.1;
        model->readingSpeed = steppedSpeed(model->readingSpeed.value(), step,
                                           double(float(controller->getMinimumSpeechRate())),
                                           double(float(controller->getMaximumSpeechRate())));
        return;
    }
    case ReadAloudMenuTag::settings:
        bar->showSettings();
        return;
    default:
        return;
    }
}

bool ReadAloudCoordinator::validateReadAloudMenuItem(QAction *item)
{
    // Tags outside 0 to 8 are refused before the cast to ReadAloudMenuTag below.
    const std::optional<int> tag = readAloudMenuItemTag(item);
    if (!tag || *tag < 0 || *tag > int(ReadAloudMenuTag::settings))
        return false;
    TTSControlViewController *bar
        = windowController ? windowController->existingTTSControlViewController(false) : nullptr;
    if (!bar)
        return *tag == int(ReadAloudMenuTag::openReadAloud);
    // Validation only looks: hasReadAloudViewModel() keeps a menu check from creating the model.
    ReadAloudViewModel *model
        = bar->reader && bar->reader->hasReadAloudViewModel() ? bar->readAloudViewModel() : nullptr;
    const bool reading = model && model->isReading.value();
    switch (ReadAloudMenuTag(*tag)) {
    case ReadAloudMenuTag::openReadAloud:
    case ReadAloudMenuTag::close:
    case ReadAloudMenuTag::settings:
        return true;
    case ReadAloudMenuTag::playPause:
        // The item stays enabled in both states and only its title changes; "Pause" needs an
        // active reading, not just a model in reading mode.
        item->setText(
            reading && bar->readAloudActivelyReading
                ? localizedKey("ReadAloudCoordinator", "pause_read_aloud_label", "Pause Read Aloud")
                : localizedKey("ReadAloudCoordinator", "play_read_aloud_label", "Play Read Aloud"));
        return true;
    case ReadAloudMenuTag::skipForward:
    case ReadAloudMenuTag::skipBack:
        // The two skip items are enabled together: one disabled skip button turns both off.
        return reading && bar->skipForwardButton()->isEnabled()
            && bar->skipBackButton()->isEnabled();
    case ReadAloudMenuTag::recenter:
        // isHidden() tells whether the view itself was hidden, regardless of whether its window is
        // on screen.
        return reading && !bar->buttonsView()->isHidden();
    case ReadAloudMenuTag::increaseSpeed:
        return model && bar->canIncreaseSpeed();
    case ReadAloudMenuTag::decreaseSpeed:
        return model && bar->canDecreaseSpeed();
    }
    return false;
}

} // namespace pagemoor
