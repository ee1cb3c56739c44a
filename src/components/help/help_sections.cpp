/*
 * Assembles the about, navigation, practice and FAQ sections of the help screen from shared
 * blocks. Each builder makes an empty column, fills it from top to bottom and returns it, owned by
 * the parent it was given. Columns have no spacing of their own, so gaps come from addSpacing,
 * from the blocks' margins and from line breaks at the end of paragraphs. Texts are fixed when a
 * section is built; only the contact address and the credits year vary, and a change in either
 * needs the FAQ built anew.
 */
#include "components/help/help_sections.h"

#include "components/help/faq_item.h"
#include "components/help/help_blocks.h"
#include "platform/settings.h"
#include "theme/fonts.h"

#include <QDate>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Shared start of the sections and of the two larger FAQ answers. The object name is what
// findChild or a style sheet can pick the widget out by. With zero margins and spacing a gap is
// exactly what the builder adds, so other values here would shift all of them.
QWidget* column(QWidget* parent, const QString& objectName)
{
    auto* section = new QWidget(parent);
    section->setObjectName(objectName);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return section;
}

QVBoxLayout* columnLayout(QWidget* section)
{
    // The unchecked cast holds only for widgets made by column(), which installs a QVBoxLayout;
    // the layout of another widget could be of another type or null.
    return static_cast<QVBoxLayout*>(section->layout());
}

// Goes under the short answer of the offline question. It can be built without a parent, since the
// FaqItem that receives it becomes its owner.
QWidget* offlineUsageInfo(QWidget* parent)
{
    auto* block = column(parent, QStringLiteral("offlineUsageInfo"));
    QVBoxLayout* layout = columnLayout(block);
    // buildInfoSection takes the paragraphs first and the title second, the reverse of
    // SectionContent. These paragraphs end without a line break because the block puts 24 pixels
    // below each of them.
    layout->addWidget(buildInfoSection({ QStringLiteral("Audio files, pictures, and metronome files from visited and "
                                                        "practiced scores are automatically cached in the app.") },
                                       QStringLiteral("Automatic Caching"), block));
    // The button and status names in these texts are plain words with no link to the controls, so
    // renaming a control means editing them here too.
    layout->addWidget(buildInfoSection({ QStringLiteral("Use the [Download] button in the score details screen to "
                                                        "download everything a session needs at once: the recordings "
                                                        "of every tempo, the layers, the metronome files and the "
                                                        "pages. The screen shows the files and megabytes so far, "
                                                        "and [Cancel] stops it.") },
                                       QStringLiteral("Manual Download"), block));
    layout->addWidget(buildInfoSection({ QStringLiteral("When the screen says \"Ready offline\", and the library shows "
                                                        "the score with a green check, everything is on this computer "
                                                        "and the score plays without an internet connection.") },
                                       QStringLiteral("Offline Access"), block));
    // Adds to the 24 pixels below the last paragraph and the 16 of the info section's bottom
    // margin, so 56 pixels separate the text from the framed note.
    layout->addSpacing(16);
    layout->addWidget(buildImportantNote(block));
    return block;
}

// Forms the whole answer of its FAQ card, which is given no answer text, so the first paragraph
// here has to open the answer.
QWidget* bugReportSection(QWidget* parent)
{
    auto* block = column(parent, QStringLiteral("bugReportSection"));
    QVBoxLayout* layout = columnLayout(block);
    layout->addWidget(helpParagraph(QStringLiteral("Submit a bug report using the button at the bottom of the sidebar or "
                                                   "on the Practice page. This will forward you to the Discord server "
                                                   "dedicated to bugs and errors."),
                                    block));
    layout->addSpacing(16);
    QLabel* include = helpParagraph(QStringLiteral("Please include the following information:"), block);
    // Only the font is replaced, so the line keeps the colour, wrapping and width limit of a
    // paragraph while it acts as a small heading.
    include->setFont(textFont(helpTextSize, QFont::Bold));
    layout->addWidget(include);
    layout->addSpacing(8);
    // The numbers 1 to 4 come from the order of the items, so an item can be added or moved
    // without renumbering.
    layout->addWidget(buildNumberedList({ QStringLiteral("What you were doing when the error occurred"),
                                          QStringLiteral("What you expected to happen"),
                                          QStringLiteral("What actually happened"),
                                          QStringLiteral("Your device information (e.g., model, OS version)") },
                                        block));
    return block;
}

} // namespace

// Holds a single SectionContent, whose title at size 24 serves as the heading, where navigation,
// practice and FAQ open with a headline at size 30.
QWidget* buildAboutSection(QWidget* parent)
{
    auto* section = column(parent, QStringLiteral("aboutSection"));
    columnLayout(section)->addWidget(new SectionContent(
        QStringLiteral("About Quorvel"),
        {
            // SectionContent puts its paragraphs directly under one another, so the line break
            // that ends each text makes the blank line below it. A paragraph added without one
            // would sit right against the next.
            QStringLiteral("Quorvel lets you play instrumental concertos with a flexible virtual orchestra beside you, "
                           "for everyday practice as much as for the concert. Choose a tempo for every section, loop "
                           "the passages you are working on, skip what you do not need today, and move from one "
                           "section to the next with the keyboard or a page-turner pedal while you play.\n"),
            QStringLiteral("Advanced Virtual Orchestra: the accompaniment is produced with high-quality sample "
                           "libraries and synthesised instruments, and recorded at every tempo a section offers, so "
                           "that a slower practice tempo never sounds stretched.\n"),
            QStringLiteral("For All Skill Levels: from a student's first concerto to a soloist preparing a "
                           "performance, Quorvel helps you learn what the orchestra does around you and builds the "
                           "habit of playing together with it.\n"),
            QStringLiteral("Professional Musician Insight: Quorvel is made by a professional musician with experience "
                           "in music production and on stage, who knows what a rehearsal with an orchestra asks of "
                           "a soloist.\n"),
            QStringLiteral("Open-Source Foundation: Quorvel is built on open-source technologies: Qt for its windows, "
                           "PortAudio for sound output, libmpg123, libsndfile and libsoxr for reading and resampling "
                           "the recordings, and an audio engine of its own that follows the design of the SoLoud "
                           "engine.\n"),
        },
        nullptr, section));
    return section;
}

// Each step hands its picture over without a parent. SectionContent takes it into its layout or,
// when the image did not load, deletes it, so a step without its image still shows its whole text
// and leaves no hole.
QWidget* buildNavigationSection(QWidget* parent)
{
    auto* section = column(parent, QStringLiteral("navigationSection"));
    QVBoxLayout* layout = columnLayout(section);
    layout->addWidget(helpHeadline(QStringLiteral("Navigating Quorvel"), section));
    layout->addSpacing(24);
    // The line break in the middle starts a new line within the same label; the one at the end
    // makes the blank line. The picture's maximum of 900 equals the text width, so it can run as
    // wide as the paragraphs, while the pictures in the later steps stop at 500.
    layout->addWidget(new SectionContent(
        QStringLiteral("Step 1"),
        { QStringLiteral("Select a score from the library. Currently newly updated/finished scores, as well as recently "
                         "accessed ones are shown in the lower part of the library screen.\nYou can also see a work in "
                         "progress indicator when a concerto is in development, and a green check on the scores that "
                         "are ready offline.\n") },
        new HelpPicture(QStringLiteral("library_score_progress"), 900), section));
    // Two pictures travel as one widget: the pair stays when at least one image loaded, and when
    // neither did it is deleted together with both.
    layout->addWidget(new SectionContent(
        QStringLiteral("Step 2"),
        { QStringLiteral("Explore the contents of the score. Click on the movement - you'll see the list of sections with "
                         "a visual representation where the section starts exactly (locate a red line).\n"),
          QStringLiteral("You can listen to each section by pressing the Play button below the section image. The audio "
                         "will start playing from the beginning of the section using the default tempo for the current "
                         "section.\n") },
        helpPicturePair(new HelpPicture(QStringLiteral("score_movements"), 500),
                        new HelpPicture(QStringLiteral("score_sections"), 500)),
        section));
    // The picture follows 32 pixels below the last paragraph, on top of the blank line which that
    // text ends with.
    layout->addWidget(new SectionContent(
        QStringLiteral("Step 3"),
        { QStringLiteral("You can download everything the score needs by clicking the Download button in the score "
                         "details screen: the recordings of every tempo, the layers, the metronome files and the pages. "
                         "Once it says \"Ready offline\", the score plays without an internet connection and loading "
                         "it will be almost instant; files that could not be downloaded are named there, with Retry.\n"),
          QStringLiteral("If there is an update for the current score, you'll see an Update button in the score details "
                         "screen. Clicking on it will update the score to the latest version.\n") },
        new HelpPicture(QStringLiteral("score_download_update"), 500), section));
    // Step numbers are part of the titles and are not counted, so inserting a step means changing
    // those after it. The same goes for the numbered blocks of the practice section.
    layout->addWidget(new SectionContent(
        QStringLiteral("Step 4"),
        { QStringLiteral("To start a practice or performance session, add the movement (or all movements) to the Practice "
                         "Playlist by clicking the + button on the right side of the movement name. This will add all "
                         "sections of the movement to the Practice Playlist and activate Start Session button. Press "
                         "this button and you will be navigated to the Practice screen. Wait a little for the initial "
                         "process of downloaing audio to be completed and have fun!.\n") },
        new HelpPicture(QStringLiteral("score_add_movements"), 500), section));
    return section;
}

// Leads from a headline and an introduction to five blocks without pictures. They pass null for
// the picture, so SectionContent adds only its closing 24 pixels, which are the gap between one
// block and the next title.
QWidget* buildPracticeSection(QWidget* parent)
{
    auto* section = column(parent, QStringLiteral("practiceSection"));
    QVBoxLayout* layout = columnLayout(section);
    layout->addWidget(helpHeadline(QStringLiteral("Practice"), section));
    layout->addSpacing(24);
    // A bare paragraph without a final line break, so the space before the first block has to be
    // added below it.
    layout->addWidget(helpParagraph(QStringLiteral("This screen is designed for practice and performance purposes. "), section));
    layout->addSpacing(24);
    // The keys, the count-in of one or two bars and the tuning range of 436 to 446 Hz are written
    // out as text. Nothing here reads them from the code that handles them, so a change there has
    // to be carried over by hand.
    layout->addWidget(new SectionContent(
        QStringLiteral("1. Practice Mode"),
        { QStringLiteral("Practice mode allows you to work in different tempos, loop sections which you want to practice "
                         "repeatedly or skip ones you don't need.\n"),
          QStringLiteral("Change the tempo while a section plays with Minus and Plus or a tempo button: the recording of "
                         "the new tempo takes over on the next beat, with nothing stretched. A tempo ladder climbs a "
                         "looped section one recorded tempo at a time, every few loops, up to its target; Backspace "
                         "steps back a rung when it gets too fast. The count-in (C) plays one or two bars of clicks "
                         "before a section you start, so that you can lift the instrument and come in with the "
                         "orchestra.\n"),
          QStringLiteral("Your orchestra tunes higher or lower than 440? Choose its A under Preferences, Audio, "
                         "\"Orchestra tuning\" (436 to 446 Hz), or for one score in the Tuning list of its score screen: "
                         "the accompaniment sounds at that pitch and a little faster or slower with it, and the "
                         "metronome keeps to what you hear.\n") },
        nullptr, section));
    // Says which of the features described in the block above do not apply here, so it makes sense
    // only after that block.
    layout->addWidget(new SectionContent(
        QStringLiteral("2. Performance Mode"),
        { QStringLiteral("Switch to Performance Mode for seamless live performance. This mode disregards looping and "
                         "skipping features per section to ensure an uninterrupted play-through. The auto-continue "
                         "settings will still be respected.\n"),
          QStringLiteral("Sections with auto-continue will be played back to back without needing to press the Enter key, "
                         "although, if for some reason you prefer to start the next section manually, you can do so by "
                         "toggling Auto-continue switch.\n") },
        nullptr, section));
    // Enter and Space appear twice here, as keyboard shortcuts and as the pedal's setting, and
    // Enter once more in the performance block. A changed shortcut has to be changed in all of
    // these places.
    layout->addWidget(new SectionContent(
        QStringLiteral("3. Using page-turner pedal"),
        { QStringLiteral("Using the page-turner pedal is the best way to practice and this is what Quorvel is designed for. "
                         "The page-turner pedal allows you to start/stop sections while playing and makes run through "
                         "possible.\n"),
          QStringLiteral("Practice and Performance modes use the same keyboard shortcuts: Enter to start/start next "
                         "section, Space to stop. Set your page-turner pedal to Enter/Space mode and you'll be able to use "
                         "it in Quorvel.\n") },
        nullptr, section));
    layout->addWidget(new SectionContent(
        QStringLiteral("4. Practical tips"),
        { QStringLiteral("Don't fight with the orchestral track. Even though the tracks are created with some common "
                         "freedom in mind, it is impossible to satisfy every performer's rubato taste and habits.\n"),
          QStringLiteral("Try to understand what orchestra is doing and what to listen to in order to stay in sync with it. "
                         "It is the best way to deeply integrate your playing into the whole ensemble and be extremely "
                         "comfortable with the real life orchestra accompaniment.\n") },
        nullptr, section));
    // Tells users what the log records, that it is never sent anywhere and what counts as a clean
    // pass. Whoever changes the log or its charts has to compare these sentences, as no code ties
    // the two together.
    layout->addWidget(new SectionContent(
        QStringLiteral("5. What you practised"),
        { QStringLiteral("Quorvel keeps a practice log of every score on this computer, and never sends it anywhere: "
                         "how long each section sounded while you played it here, how often you played it to its end "
                         "or to its loop point, at which tempos, and the highest tempo of a clean pass (one you did "
                         "not stop or move back in).\n"),
          QStringLiteral("The score screen shows each section's minutes this week and its highest clean tempo under its "
                         "name. Its Practice button opens the charts of the last four weeks: the minutes of each day, "
                         "and how each section's tempo grew. There you can export the log as CSV for a spreadsheet or "
                         "reset it.\n") },
        nullptr, section));
    return section;
}

// An address made only of spaces counts as none, and the sentence ends with "please contact us.";
// the value " desk " gives "please contact us at desk." The result goes into a plain-text label,
// so the address can be selected and copied but is not a link.
QString freeToUseAnswer(const QString& contactAddress)
{
    // Has no full stop, because each of the two endings below brings its own.
    const QString start = QStringLiteral("Yes, it is. If you use Quorvel for commercial purposes (for example paid "
                                         "performances or recordings), please contact us");
    // Without a configured address the sentence still ends properly.
    if (contactAddress.trimmed().isEmpty())
        return start + QStringLiteral(".");
    return start + QStringLiteral(" at ") + contactAddress.trimmed() + QStringLiteral(".");
}

// The year is an argument, so the text itself does not depend on the clock; the FAQ passes the
// current one.
QString creditsAnswer(int year)
{
    // The libraries and licences are fixed text. Adding or dropping a library means updating this
    // answer and the open-source paragraph of the about section, which names several of the same
    // ones. The text ends with a space because the year is joined on directly.
    return QStringLiteral("Quorvel, its orchestral accompaniments and its score editions are made by the Quorvel "
                          "Project. Text is set in Roboto and icons come from Material Icons, both under the Apache "
                          "License 2.0; Qt, PortAudio, libmpg123, libsndfile, libsoxr, QCoro and nlohmann/json are "
                          "used under their open-source licences. All rights reserved. © ")
        + QString::number(year);
}

// Reads the contact address while building and keeps no reference to the settings, so they need
// not outlive the call.
QWidget* buildFaqSection(const Settings& settings, QWidget* parent)
{
    auto* section = column(parent, QStringLiteral("faqSection"));
    QVBoxLayout* layout = columnLayout(section);
    layout->addWidget(helpHeadline(QStringLiteral("FAQ"), section));
    layout->addSpacing(24);
    layout->setSpacing(0);
    // Cards appear in the order of this list. A card can have an answer text, a block below it, or
    // both: the offline card has both, while the problem card passes an empty text, so its block
    // follows the header without an empty label or the 24 pixel gap. The blocks are built without
    // a parent because FaqItem moves them into its body.
    const QList<FaqItem*> items {
        new FaqItem(QStringLiteral("Is the app free to use?"), freeToUseAnswer(settings.contactAddress), nullptr, section),
        new FaqItem(QStringLiteral("Can the app be used offline?"),
                    QStringLiteral("Yes, the app can be used offline. Here's what you need to know:"),
                    offlineUsageInfo(nullptr), section),
        new FaqItem(QStringLiteral("What if there is a problem with the app?"), QString(), bugReportSection(nullptr), section),
        new FaqItem(QStringLiteral("Credits and rights"), creditsAnswer(QDate::currentDate().year()), nullptr, section),
    };
    for (FaqItem* item : items) {
        layout->addWidget(item);
        // Added after the last card too, so the column ends with 16 pixels of room.
        layout->addSpacing(16);
    }
    return section;
}

} // namespace quorvel
