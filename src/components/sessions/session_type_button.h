#pragma once
// The pill that chooses the kind of a new session ("practice" or "performance"): the kind's
// colours while selected, quiet greys otherwise. A press makes its kind the selected one.
#include "components/kit_button.h"

#include "models/session_type.h"

namespace quorvel {

class SessionTypeButton final : public KitButton {
    Q_OBJECT
public:
    explicit SessionTypeButton(SessionType type, QWidget* parent = nullptr);

    SessionType type() const { return _type; }
    // The selected look; the button is also checked, so assistive technology hears it.
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SessionType _type;
};

} // namespace quorvel
