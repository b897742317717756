#pragma once
// A text entry with a pop-up list of suggestions (a QCompleter whose list the box fills
// itself). Box types: "prefix" and "multiselect" offer every keyword, "generic" and "choice"
// only those containing the text; a text starting with ">" or "$" offers the keywords
// starting with the rest. "multiselect" opens its list only on the Down key and adds the
// chosen keyword to the words already typed ("Na O" + "*X" gives "Na, O, *X").
// Choosing a keyword, or Return, sends combox_select(); a keyword holding "?" (such as
// "ring[?]") is put in with the "?" selected for typing over, and sends nothing.

#include <QCompleter>
#include <QStringList>
#include <QStringListModel>
#include <optional>
#include <string>
#include <vector>

#include "gui/kit/entry_field.hpp"

namespace morphalyst::gui {

class ImprovedCombobox : public EntryField {
    Q_OBJECT
public:
    ImprovedCombobox(const FormContext* context, const std::vector<std::string>& keywords,
                     const std::string& box_type = "generic", int width_in_characters = 20, QWidget* parent = nullptr);

    const std::string& box_type() const { return box_type_; }
    void set_keywords(const std::vector<std::string>& keywords);
    const QStringList& keywords() const { return keywords_; }

    // Fills the suggestion list for the current text and shows or hides the pop-up; with
    // `forced` an empty text offers the suggestions too.
    void get_suggestions(bool forced = false);
    // The suggestions listed now.
    QStringList suggestions() const { return model_->stringList(); }
    bool popup_visible() const;
    QAbstractItemView* popup() const { return completer_->popup(); }
    // Puts the selected keyword (none: the text as it is) into the entry, removes the pop-up
    // and notifies.
    void emit_selection(const std::optional<QString>& keyword);
    void remove_popup();

signals:
    void combox_select();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move_down();
    void show_comment(const QString& keyword);

    std::string box_type_;
    QStringList keywords_;
    QStringListModel* model_;
    QCompleter* completer_;
    bool comment_shown_ = false;
    // A suggestion was moved to with the keys since the list opened: Enter takes it.
    bool suggestion_chosen_ = false;
};

}  // namespace morphalyst::gui
