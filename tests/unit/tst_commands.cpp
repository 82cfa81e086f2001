// The user's commands on fakes: selection, copy, navigate, the product-site links and exit.

#include <QtTest>

#include "base/printable.h"
#include "base/web_address.h"
#include "fakes/model_on_fakes.h"
#include "support/qt_compare.h"
#include "support/strict_warnings.h"

using namespace quillmere;
using namespace quillmere::testing;

namespace {

struct Window : ModelOnFakes {
    Window()
    {
        main.Timer2.setInterval(0);
        for (const char* entry : {"b.example", "a.example"})
            main.List1.insert(entry, 0);
        main.List2.insert("http://other.example", 0);
    }
};

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    // The rule for the addresses a banner's buttons ask for: what the desktop is given.
    void onlyWebAddressesComeFromBanners_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("opened");
        const std::pair<const char*, bool> rows[] = {
            {"http://www.ok.example", true},
            {"HTTPS://www.ok.example:8080/a/b?c=d&e=%2F#top", true},
            {"http://www.b\xC3\xBC"
             "cher.example/\xE2\x82\xAC",
             true}, // an international name, as it reads
            {"http://127.0.0.1:8642/prx/", true},
            {"http://www.(a)!$*+,;=.example", false},      // not characters of a host
            {"http://www.ok.example/(a)!$*+,;=:@~", true}, // but of a path
            {"", false},
            {"http://", false},
            {"http:/www.ok.example", false},
            {"ftp://www.ok.example", false},
            {"javascript:alert(1)", false},
            {"file:///etc/passwd", false},
            {"http://user:pass@www.ok.example", false},
            {"http://www.ok.example:", false},
            {"http://www.ok.example:123456", false},
            {"http://www.ok.example/a b", false},
            {"http://www.ok.example/a\"b", false},
            {"http://www.ok.example/a\\b", false},
            {"http://www.ok.example/%zz", false},
            {"http://www.ok.example/%4", false},
            {"http://www.ok.example/\x1B[31m", false},
            {"http://www.$(id).example", false},
            {"http://www.x.example\nhttp://y.example", false},
        };
        for (const auto& [address, opened] : rows)
            QTest::addRow("%s", QByteArray(address).toPercentEncoding(":/?&=#@").constData())
                << QByteArray(address) << opened;
    }

    void onlyWebAddressesComeFromBanners()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, opened);
        QCOMPARE(isWebAddress(address.toStdString()), opened);
    }

    // Navigate opens "http://www." and the entry, as a browser would be given it by hand: blanks
    // around it dropped, what a URL cannot hold escaped, nothing refused that can make an
    // address, and an address every opener hands on. A control character gets a message.
    void navigateOpensEveryEntryThatCanMakeAnAddress_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("opened"); // empty: a message instead
        const std::string label64(64, 'x');
        const std::pair<std::string, std::string> rows[] = {
            {"http://already.example", "http://www.http://already.example"},
            {"example.com ", "http://www.example.com"},
            {"\t  spaced \t", "http://www.spaced"},
            {"a b\tc", "http://www.a%20b%09c"},
            {"say \"hi\"<x>'", "http://www.say%20%22hi%22%3Cx%3E'"},
            {"%zz%4%41%", "http://www.%25zz%254%41%25"},
            {"user@host", "http://www.user@host"},
            {label64 + ".example", "http://www." + label64 + ".example"},
            {"a\\b{c}|^`[d]", "http://www.a%5Cb%7Bc%7D%7C%5E%60%5Bd%5D"},
            {"$(id);rm -rf ~", "http://www.$(id);rm%20-rf%20~"},
            {"b\xC3\xBC"
             "cher.example",
             "http://www.b\xC3\xBC"
             "cher.example"},
            {"caf\xE9.example", "http://www.caf\xC3\xA9.example"}, // Windows-1252, shown and opened as UTF-8
            {"evil\x1B[31m.example", ""},
            {"a\rb", ""},
            {"del\x7F", ""},
        };
        for (const auto& [entry, opened] : rows)
            QTest::addRow("%s", QByteArray::fromStdString(entry).toPercentEncoding().left(40).constData())
                << QByteArray::fromStdString(entry) << QString::fromStdString(opened);
    }

    void navigateOpensEveryEntryThatCanMakeAnAddress()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, opened);
        Window w;
        w.main.List1.insert(entry.toStdString(), 0);
        w.main.selectByUser(ControlId::List1, 0);
        w.click(ControlId::Image5);
        if (opened.isEmpty()) {
            QVERIFY(w.opener.opened.empty());
            QCOMPARE(w.messages.shown.size(), 1u);
            QVERIFY(w.messages.shown[0].text.ends_with(printable(w.main.SelectedProxy)));
            QVERIFY(w.messages.shown[0].text.find("control character") != std::string::npos);
        } else {
            QCOMPARE(qt(w.opener.opened), QStringList({opened}));
            QVERIFY(isBrowserAddress(w.opener.opened[0]));
            QVERIFY(w.messages.shown.empty());
        }
    }

    void oneSelectionForBothListsAndCopyTakesIt()
    {
        Window w;
        w.click(ControlId::Image7); // nothing selected: an empty text
        w.main.selectByUser(ControlId::List1, 1);
        w.click(ControlId::Image7);
        w.main.selectByUser(ControlId::List2, 0);
        w.click(ControlId::Image7);
        QCOMPARE(qt(w.clipboard.history), QStringList({"", "b.example", "http://other.example"}));

        w.main.List1.clear(); // a refresh does not clear the selection
        QCOMPARE(w.main.SelectedProxy, "http://other.example");
    }

    void navigateOpensTheSiteOrAsksForOne()
    {
        Window w;
        w.click(ControlId::Image5);
        QCOMPARE(w.messages.shown.size(), 1u);
        QCOMPARE(w.messages.shown[0].text, "Please Select a Proxy from the list");
        QCOMPARE(w.messages.shown[0].title, "Select Proxy");
        QVERIFY(w.opener.opened.empty());

        w.main.selectByUser(ControlId::List1, 0);
        w.click(ControlId::Image5);
        w.click(ControlId::Image5);
        w.main.selectByUser(ControlId::List2, 0);
        w.click(ControlId::Image5);
        QCOMPARE(qt(w.opener.opened),
                 QStringList({"http://www.a.example", "http://www.a.example", "http://www.http://other.example"}));
        QCOMPARE(w.main.SelectedProxy, "http://other.example");
    }

    void siteLinksOpenTheProductSite()
    {
        Window w;
        w.click(ControlId::Image4);
        w.click(ControlId::Label4);
        w.main.Label4.setCaption("http://www.elsewhere.example");
        w.click(ControlId::Label4);
        QCOMPARE(qt(w.opener.opened), QStringList({"http://submit.quillmere.example", "http://www.quillmere.example",
                                                   "http://www.elsewhere.example"}));
        QVERIFY(w.messages.shown.empty());
    }

    void exitWhileAListDownloadsEndsAtOnce()
    {
        Window w;
        w.server["/prx/top20.bin"] = {"x\n", 60000};
        w.loop.at(1000, [&] { w.click(ControlId::Image6); });
        w.click(ControlId::Image3);
        QVERIFY(w.main.unloaded());
        QCOMPARE(w.loop.now(), 1000); // the transfer was given up, not waited for
        QCOMPARE(qt(w.journal), QStringList({"inet1 fetch /prx/top20.bin"}));
        QCOMPARE(w.main.Label2.caption(), std::string(kLoadingCaption)); // nothing shown after unloading
        QCOMPARE(w.main.Timer3.interval(), 0);

        w.loop.advanceBy(10000);
        QCOMPARE(w.journal.size(), 1u);
    }

    void exitWhileANoticeIsShownEndsTheStartup()
    {
        ModelOnFakes w(std::map<std::string, FakeResponse>{{"/prx/info.bin", {"2\n2\n"}}});
        w.messages.openForMs = 60000;
        w.loop.at(1000, [&] { w.click(ControlId::Image6); });
        w.loop.advanceBy(10000);
        QVERIFY(w.main.unloaded());
        QCOMPARE(w.messages.shown.size(), 1u); // the second notice is never shown
        QCOMPARE(w.main.Timer1.interval(), 0);
        QVERIFY(w.journalOf("inet1").empty());
    }
};

QTEST_APPLESS_MAIN(CommandsTest)
#include "tst_commands.moc"
