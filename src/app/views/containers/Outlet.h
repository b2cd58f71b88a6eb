#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

namespace pagemoor {

// An outlet of `controller`'s view: the view is loaded first.
template<class T> T *outlet(ViewController &controller, const QPointer<T> &member)
{
    controller.view();
    return member.data();
}

} // namespace pagemoor
