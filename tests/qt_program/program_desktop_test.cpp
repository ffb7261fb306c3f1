// Web pages the program hands to the desktop, on the Qt presenter: a site button of Useful Links
// with no program on this computer that can open the page says so in a box over the window, whose
// button puts the address on the clipboard; the desktop opener's own complaints stay off the
// program's error stream, and a page that opens shows no box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/qt/screen.h"
#include "qt/qt_test_support.h"
#include "qt_program/running_program.h"
#include "shell/web_addresses.h"

namespace {

// The environment a test sets, put back as it was afterwards.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    }
    ~EnvironmentVariable() {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// What reaches the process's error stream meanwhile (also from the programs it starts).
class ErrorStream {
public:
    ErrorStream() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(::fileno(file_), 2);
    }
    ~ErrorStream() { Restore(); std::fclose(file_); }
    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;
    std::string Text() {
        Restore();
        std::string out;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        return out;
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    int saved_ = -1;
};

class QtProgramDesktop : public qttest::RunningProgram {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin_.isValid());
        // Only the programs the test puts there: no browser, no opener of the desktop's.
        qputenv("PATH", QFile::encodeName(bin_.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        SetUpProgram();
        if (HasFatalFailure()) return;
        StartProgram();
    }
    void Opener(const char* script) {
        const QString path = bin_.filePath("xdg-open");
        QFile::remove(path);
        if (!script) return;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::vector<QDialog*> Boxes() {
        std::vector<QDialog*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible() && box->windowTitle() == "Web Page")
                out.push_back(box);
        return out;
    }
    static QString Text(QWidget& box) {
        QString all;
        for (QLabel* l : box.findChildren<QLabel*>()) all += l->text();
        return all;
    }

    EnvironmentVariable path_{"PATH"}, browser_{"BROWSER"}, defaultBrowser_{"DEFAULT_BROWSER"};
    QTemporaryDir bin_;
};

TEST_F(QtProgramDesktop, ASiteButtonNothingCanOpenSaysSoInABoxThatCopiesItsAddress) {
    screen().MenuAction(frame_, "?USEFULLINKSLINKS")->trigger();
    ASSERT_TRUE(qttest::Settle());
    const wnd::WindowId links = screen().Find("Useful Links...");
    ASSERT_NE(links, 0u);
    QWidget* window = screen().WindowWidget(links);
    const QString address = QString::fromLatin1(shell::web::kMedicare);
    const QString opened = bin_.filePath("opened");

    const struct {
        const char* what;
        const char* opener;  // the desktop's opener, or none
        bool opens;
    } cases[] = {
        {"no opener and no browser", nullptr, false},
        {"an opener that finds nothing to open it with",
         "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", false},
        {"an opener that opens it", "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/opened\"\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opener(c.opener);
        QApplication::clipboard()->clear();
        ErrorStream errors;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(widget(links, "?BUTTON4")), Qt::LeftButton);
        if (c.opens) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened); }, qttest::kWaitMs));
            ASSERT_TRUE(qttest::Settle());
            QTest::qWait(100);  // the opener's end is heard
            EXPECT_TRUE(Boxes().empty());
            QFile file(opened);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(file.readAll()), address);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Boxes().empty(); }, qttest::kWaitMs));
        EXPECT_EQ(errors.Text().find("no method available"), std::string::npos) << "the opener's complaint stays its own";
        QDialog* box = Boxes().front();
        EXPECT_TRUE(Text(*box).contains(address));
        EXPECT_EQ(box->windowModality(), Qt::NonModal);
        ASSERT_TRUE(box->windowHandle() && window->windowHandle());
        EXPECT_EQ(box->windowHandle()->transientParent(), window->windowHandle()) << "over the window that asked";
        EXPECT_TRUE(window->isEnabled()) << "nobody waits for the box";
        QAbstractButton* copy = nullptr;
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text().contains("Copy")) copy = b;
        ASSERT_NE(copy, nullptr);
        copy->click();
        EXPECT_EQ(QApplication::clipboard()->text(), address);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Boxes().empty(); }, qttest::kWaitMs));
    }
}

}  // namespace
