#pragma once

namespace pagemoor {

class ViewController;

// Something that shows other controllers as sheets of itself.
class PresenterProtocol
{
public:
    virtual ~PresenterProtocol() = default;
    // Shows `viewController` as a sheet of the presenter; nothing for none.
    virtual void present(ViewController *viewController) = 0;
    // Takes away the sheet `viewController` is shown in; nothing for none.
    virtual void dismiss(ViewController *viewController) = 0;
};

} // namespace pagemoor
