/*
 * Checks the light model with Qt Test, from single property rules up through entities, sample
 * forms, the repository, bindings and workspace values. Rule tests are driven by tables: a _data
 * slot fills rows and the slot of the same name fetches them by column name. Save tests start a
 * coroutine with saveChanges() and hand it to waitFor, which runs it to its end and lets its
 * exception through. Tests that edit or cancel between those two steps check which values a save
 * takes and what a stopped save leaves behind.
 */
#include "base_change_tracking_entity.h"
#include "bindable.h"
#include "demo_entity.h"
#include "entity_repository.h"
#include "example_app_store_info.h"
#include "interactive_form_data.h"
#include "numeric_property.h"
#include "string_property.h"
#include "user_profile_entity.h"
#include "wait_for.h"
#include "workspace_store.h"

#include <QCoroTimer>
#include <QtTest>

using namespace tessaro::kit::light;
using namespace std::chrono_literals;

namespace {

// An entity of plain string properties under the keys given, none required.
class KeysEntity : public BaseChangeTrackingEntity {
public:
    // Each property starts at "saved", so writing any other text makes a change and writing
    // "saved" again undoes it. The name "Keys" shows up in the log message that entityBasics
    // expects.
    explicit KeysEntity(const QStringList &keys)
        : BaseChangeTrackingEntity(QStringLiteral("k"), QStringLiteral("Keys"))
    {
        for (const QString &key : keys)
            addProperty(std::make_shared<StringProperty>(QStringLiteral("saved"), false), key);
    }
    // The key must be one that holds a StringProperty: the lookup gives null for an unknown key or
    // another type, and the result is dereferenced at once.
    void edit(const QString &key, const QString &value) { property<StringProperty>(key)->setValue(value); }
};

// The count is of units, not of QChars: a flag emoji takes four UTF-16 code units, so 50 of them
// give a string of size 200. A count of zero gives an empty string.
QString repeated(const QString &unit, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

} // namespace

// Qt Test runs the private slots in the order declared here and does not run a _data slot as a
// test of its own. Each test builds its own objects, so none depends on what an earlier one left.
class TestLightModel : public QObject {
    Q_OBJECT
private slots:
    void stringRules_data();
    void stringRules();
    void numericAndCollectionRules_data();
    void numericAndCollectionRules();
    void propertyLifecycle();
    void changeSentence_data();
    void changeSentence();
    void entityBasics();
    void userProfileSave_data();
    void userProfileSave();
    void userProfileKeepsEditsMadeDuringSave();
    void sampleDescriptionsAndRules();
    void sampleSaveAndDiscard();
    void sampleEditDuringSaveStaysAChange();
    void repository();
    void bindings();
    void workspaceValues();
};

// kind: "string" (required, 1..50), "email" (required), "url" (optional).
void TestLightModel::stringRules_data()
{
    // Column names and types must match the QFETCH calls in stringRules. Plain literals can be
    // streamed into the QString columns because Qt turns them into QString.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("errors");

    const QString required = QStringLiteral("This field is required");
    // Empty text breaks both the minimum length and the required rule, reported in that order. The
    // blank row has four characters, which meets the minimum of 1, so only the required message is
    // left.
    QTest::newRow("empty name") << "string"
                                << "" << QStringList{"Must be at least 1 character", required};
    QTest::newRow("blank name") << "string"
                                << "   \n"
                                << QStringList{required};
    QTest::newRow("50 graphemes") << "string" << repeated(QStringLiteral("é"), 50) << QStringList{};
    QTest::newRow("51 chars") << "string" << repeated(QStringLiteral("a"), 51)
                              << QStringList{"Must be no more than 50 characters"};
    // Passes only if length is counted in visible characters: these 50 flags are 200 QChars, far
    // over the limit of 50 if size() were used.
    QTest::newRow("flags count as one") << "string" << repeated(QStringLiteral("🇩🇪"), 50) << QStringList{};
    QTest::newRow("valid email") << "email"
                                 << "ann.lee+x@mail.example.org" << QStringList{};
    QTest::newRow("no dot in domain") << "email"
                                      << "ann@example" << QStringList{"Invalid format"};
    QTest::newRow("no at") << "email"
                           << "ann.example.org" << QStringList{"Invalid format"};
    // Only the required message is expected, so the format rule has to let empty text through.
    // That also lets an optional address stay empty.
    QTest::newRow("empty email") << "email"
                                 << "" << QStringList{required};
    // "@example.org" has 12 characters, so 242 letters before it make exactly 254, the longest
    // address accepted. One more letter gives 255 and the length error.
    const QString local254 = repeated(QStringLiteral("a"), 254 - 12) + QStringLiteral("@example.org");
    QTest::newRow("254 chars") << "email" << local254 << QStringList{};
    QTest::newRow("255 chars") << "email" << QStringLiteral("a") + local254 << QStringList{"Email address is too long"};
    // With 255 letters and no at sign both rules fail, and the format message comes first.
    QTest::newRow("too long and malformed")
        << "email" << repeated(QStringLiteral("a"), 255) << QStringList{"Invalid format", "Email address is too long"};
    QTest::newRow("empty url") << "url"
                               << "" << QStringList{};
    QTest::newRow("web url") << "url"
                             << "https://example.org/a?b=c" << QStringList{};
    // The URL rule is about form, not scheme: a bare host passes as a relative reference, while a
    // space in the host does not. InteractiveFormData is stricter and rejects the same kind of
    // text.
    QTest::newRow("no scheme is still a url") << "url"
                                              << "example.org" << QStringList{};
    QTest::newRow("space") << "url"
                           << "https://exa mple.org" << QStringList{"Invalid URL format"};
}

void TestLightModel::stringRules()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, errors);

    // The base pointer lets one set of checks serve all three kinds, so the email and URL rules
    // must still apply when called through StringProperty. An unknown kind falls into the last
    // branch and gets the 1 to 50 rules.
    std::unique_ptr<StringProperty> p;
    if (kind == QLatin1String("email"))
        p = std::make_unique<EmailProperty>(QStringLiteral("x@y.zz"), true);
    else if (kind == QLatin1String("url"))
        p = std::make_unique<URLProperty>(QString(), false);
    else
        p = std::make_unique<StringProperty>(QStringLiteral("x"), true, 1, 50);
    p->setValue(text);
    // The lists are compared with their order, so the sequence in which rules report is part of
    // what is fixed here.
    QCOMPARE(p->validationErrors(), errors);
    QCOMPARE(p->isValid(), errors.isEmpty());
}

void TestLightModel::numericAndCollectionRules_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<QStringList>("errors");
    // Both limits are inclusive: 13 and 120 pass, while 12 and 121 fail by one.
    QTest::newRow("12") << 12 << QStringList{"Must be at least 13"};
    QTest::newRow("13") << 13 << QStringList{};
    QTest::newRow("120") << 120 << QStringList{};
    QTest::newRow("121") << 121 << QStringList{"Must be no more than 120"};
    QTest::newRow("0 is not empty") << 0 << QStringList{"Must be at least 13"};
}

void TestLightModel::numericAndCollectionRules()
{
    QFETCH(int, age);
    QFETCH(QStringList, errors);
    IntProperty p(30, true, 13, 120);
    p.setValue(age);
    QCOMPARE(p.validationErrors(), errors); // a number never counts as empty

    CollectionProperty<QStringList> tags(QStringList{}, true, 1, 2);
    // A new empty collection reports only that it is required, although its minimum is 1. Rule
    // errors appear once a value has been set, while the required check also covers the starting
    // value; setting an empty list below therefore yields both messages.
    QCOMPARE(tags.validationErrors(), QStringList{"This field is required"});
    tags.setValue({"a", "b", "c"});
    QCOMPARE(tags.validationErrors(), QStringList{"Must have no more than 2 items"});
    tags.setValue({});
    QCOMPARE(tags.validationErrors(), (QStringList{"Must have at least 1 item", "This field is required"}));
    // Without limits, growing from one item to two gives no error.
    CollectionProperty<QStringList> unbounded({"x"}, false);
    unbounded.setValue({"x", "y"});
    QVERIFY(unbounded.isValid());
}

void TestLightModel::propertyLifecycle()
{
    StringProperty p(QStringLiteral("Ann"), true, 1, 50);
    QVERIFY(!p.hasChanged());
    // An empty string differs from the saved "Ann" and is shorter than the minimum of 1, so the
    // property is both changed and invalid.
    p.setValue(QString());
    QVERIFY(p.hasChanged());
    QVERIFY(!p.validate());
    p.setValue(QStringLiteral("Ann"));
    QVERIFY(!p.hasChanged()); // back to the saved value
    QVERIFY(p.lastValidationErrors().isEmpty());

    // Saving does not demand a valid value: the empty string becomes the new saved value, and the
    // error from setting it stays until the next write or reset.
    p.setValue(QString());
    p.markAsSaved();
    QVERIFY(!p.hasChanged());
    QCOMPARE(p.lastValidationErrors(), QStringList{"Must be at least 1 character"}); // kept after saving
    p.setValue(QStringLiteral("Bo"));
    // Goes back to the value last marked as saved, now the empty string, and not to "Ann" from the
    // constructor.
    p.reset();
    QCOMPARE(p.value(), QString());
    QVERIFY(p.lastValidationErrors().isEmpty());
    QVERIFY(!p.hasChanged());
    // The reset cleared the stored rule errors, so the minimum length is not reported even though
    // the value is empty. The required check is still made on this call.
    QCOMPARE(p.validationErrors(), QStringList{"This field is required"});
}

void TestLightModel::changeSentence_data()
{
    QTest::addColumn<QStringList>("edited");
    QTest::addColumn<QString>("sentence");
    // The edits are given out of order on purpose: "c" then "a" must read "a and c modified". The
    // last two keys are joined by "and" with no comma before it.
    QTest::newRow("0") << QStringList{} << "No changes";
    QTest::newRow("1") << QStringList{"b"} << "b modified";
    QTest::newRow("2") << QStringList{"c", "a"} << "a and c modified";
    QTest::newRow("3") << QStringList{"c", "b", "a"} << "a, b and c modified";
    QTest::newRow("4") << QStringList{"d", "a", "c", "b"} << "a, b, c and d modified";
}

void TestLightModel::changeSentence()
{
    QFETCH(QStringList, edited);
    QFETCH(QString, sentence);
    KeysEntity entity({"a", "b", "c", "d"});
    for (const QString &key : edited)
        entity.edit(key, QStringLiteral("new"));
    QCOMPARE(entity.changeDescription(), sentence);
    QCOMPARE(entity.hasUnsavedChanges(), !edited.isEmpty());
}

void TestLightModel::entityBasics()
{
    KeysEntity empty({});
    QVERIFY(!empty.hasUnsavedChanges());
    QVERIFY(empty.isValid());
    QVERIFY(empty.validate());
    // Must be registered before the save and match the text exactly. Qt Test also fails the test
    // if the message never arrives, so this proves that a save without changes stops early instead
    // of throwing SaveNotImplemented.
    QTest::ignoreMessage(QtInfoMsg, "ℹ️ No changes to save for Keys");
    testing::waitFor(empty.saveChanges());

    KeysEntity entity({"a", "b"});
    // Unlike the properties made by KeysEntity, this one is required, which the blank value
    // further down relies on. Adding it under a key in use swaps the property but keeps the key's
    // single place in the order.
    auto replacement = std::make_shared<StringProperty>(QStringLiteral("saved"), true);
    entity.addProperty(replacement, QStringLiteral("a"));
    QCOMPARE(entity.propertyOrder(), (QStringList{"a", "b"}));
    QCOMPARE(entity.property<StringProperty>(QStringLiteral("a")), replacement);
    // Asking for the wrong type gives null just as an unknown key does, so callers can't tell the
    // two apart from the result.
    QVERIFY(!entity.property<IntProperty>(QStringLiteral("a")));
    QVERIFY(!entity.property<StringProperty>(QStringLiteral("zz")));

    // Changing back removes the key from the sentence.
    entity.edit(QStringLiteral("b"), QStringLiteral("x"));
    entity.edit(QStringLiteral("b"), QStringLiteral("saved"));
    QCOMPARE(entity.changeDescription(), QStringLiteral("No changes"));

    // Required and blank: invalid, although every rule passes.
    entity.edit(QStringLiteral("a"), QStringLiteral("  "));
    QVERIFY(entity.validate());
    QVERIFY(!entity.isValid());

    // The base class stores nothing, so a save with changes must not pass.
    QVERIFY_THROWS_EXCEPTION(SaveNotImplemented, testing::waitFor(entity.saveChanges()));
    // The failed save leaves the edit in place, so it can still be retried or discarded.
    QVERIFY(entity.hasUnsavedChanges());
    entity.discardChanges();
    QVERIFY(!entity.hasUnsavedChanges());
}

void TestLightModel::userProfileSave_data()
{
    // An empty failure column means that the save has to succeed.
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("website");
    QTest::addColumn<QString>("failure");

    QTest::newRow("valid") << "Ann"
                           << "ann@example.org" << 13 << ""
                           << "";
    QTest::newRow("oldest") << "Ann"
                            << "ann@example.org" << 120 << "https://ann.example.org"
                            << "";
    // The exception text is "Validation failed: " followed by the errors of the property, joined
    // with a comma and a space in the order they are reported.
    QTest::newRow("empty first name") << ""
                                      << "ann@example.org" << 30 << ""
                                      << "Validation failed: Must be at least 1 character, This field is required";
    QTest::newRow("blank first name") << "  "
                                      << "ann@example.org" << 30 << ""
                                      << "Validation failed: This field is required";
    QTest::newRow("empty email") << "Ann"
                                 << "" << 30 << ""
                                 << "Validation failed: This field is required";
    QTest::newRow("too young") << "Ann"
                               << "ann@example.org" << 12 << ""
                               << "Validation failed: Must be at least 13";
    QTest::newRow("too old") << "Ann"
                             << "ann@example.org" << 121 << ""
                             << "Validation failed: Must be no more than 120";
    QTest::newRow("bad website") << "Ann"
                                 << "ann@example.org" << 30 << "http://a b"
                                 << "Validation failed: Invalid URL format";
}

void TestLightModel::userProfileSave()
{
    QFETCH(QString, firstName);
    QFETCH(QString, email);
    QFETCH(int, age);
    QFETCH(QString, website);
    QFETCH(QString, failure);

    // The starting first name, email and age differ from those in every row, so there are always
    // changes and the save can't end early without validating.
    UserProfileEntity profile(QStringLiteral("u1"), QStringLiteral("Zed"), QStringLiteral("Lee"),
                              QStringLiteral("zed@example.org"), 40, QString(), 0ms);
    profile.firstName->setValue(firstName);
    profile.email->setValue(email);
    profile.age->setValue(age);
    profile.website->setValue(website);
    // Both outcomes are checked: a save that passes although a failure was expected stops at
    // QVERIFY2, and an unexpected validation error fails when its text is compared with the empty
    // string.
    try {
        testing::waitFor(profile.saveChanges());
        QVERIFY2(failure.isEmpty(), "the save passed");
        QVERIFY(!profile.hasUnsavedChanges());
        QCOMPARE(profile.changeDescription(), QStringLiteral("No changes"));
    } catch (const UserProfileValidationError &e) {
        QCOMPARE(QString::fromStdString(e.what()), failure);
        QVERIFY(profile.hasUnsavedChanges()); // nothing marked saved
    }
}

void TestLightModel::userProfileKeepsEditsMadeDuringSave()
{
    UserProfileEntity profile(QStringLiteral("u1"), QStringLiteral("Zed"), QStringLiteral("Lee"),
                              QStringLiteral("zed@example.org"), 40, QString(), 20ms);
    profile.email->setValue(QStringLiteral("new@example.org"));
    profile.website->setValue(QStringLiteral("https://x.example.org"));
    QCOMPARE(profile.changeDescription(), QStringLiteral("email and website modified"));
    // The values to be saved must be fixed before this call returns, because lastName is edited
    // while the 20 ms pause is still running and has to remain a change.
    auto save = profile.saveChanges();
    profile.lastName->setValue(QStringLiteral("Ray"));
    testing::waitFor(std::move(save));
    QCOMPARE(profile.changeDescription(), QStringLiteral("lastName modified"));
    // The saved last name is still "Lee" while the current one is "Ray". The email was edited
    // before the save began, so its new text is now the saved one.
    QCOMPARE(profile.lastName->originalValue(), QStringLiteral("Lee"));
    QCOMPARE(profile.email->originalValue(), QStringLiteral("new@example.org"));

    // A cancelled pause marks nothing saved.
    auto cancelled = profile.saveChanges();
    // Email and website are already saved, so lastName is the only change this second save could
    // have stored.
    profile.cancelSave();
    QVERIFY_THROWS_EXCEPTION(SaveCancelled, testing::waitFor(std::move(cancelled)));
    QCOMPARE(profile.lastName->originalValue(), QStringLiteral("Lee"));
}

void TestLightModel::sampleDescriptionsAndRules()
{
    ExampleAppStoreInfo info(QStringLiteral("i"), QStringLiteral("Info"), 0ms);
    QCOMPARE(info.changeDescription(), QStringLiteral("5 fields")); // nothing saved yet
    // The errors follow a fixed field order and use wording of their own, unlike the generic
    // messages of the property classes.
    QCOMPARE(info.validationErrors(),
             (QStringList{"App name is required", "Short description is required", "Category is required"}));
    info.setName(QStringLiteral(" \n"));
    info.setShortDescription(QStringLiteral("Short"));
    info.setCategory(QStringLiteral("Games"));
    QCOMPARE(info.validationErrors(), QStringList{"App name is required"});
    // Takes the current values as the saved ones, even though the name is still blank and invalid.
    // From here one changed field is described by its label, and two or more by a count.
    info.storeOriginalValues();
    info.setKeywords(QStringLiteral("fun"));
    QCOMPARE(info.changeDescription(), QStringLiteral("Keywords"));
    info.setName(QStringLiteral("A"));
    QCOMPARE(info.changeDescription(), QStringLiteral("2 fields"));

    PreviewAppStoreInfo preview(QStringLiteral("p"), QStringLiteral("Preview"));
    // A name made of spaces counts as filled in here, while ExampleAppStoreInfo above rejects one
    // made of whitespace.
    preview.setName(QStringLiteral("  "));
    QCOMPARE(preview.validationErrors(), (QStringList{"Description required", "Category required"}));
    QCOMPARE(preview.changeDescription(), QStringLiteral("No changes"));
    // Writing the name did not raise this flag, so it is set by hand. The description then names
    // the whole form and not a field.
    preview.setHasUnsavedChanges(true);
    QCOMPARE(preview.changeDescription(), QStringLiteral("App Store Information"));
    preview.discardChanges();
    // Discarding empties the name as well, which adds a third error to the two seen before.
    QCOMPARE(preview.validationErrors().size(), 3);
    QVERIFY(!preview.hasUnsavedChanges());

    InteractiveFormData form(QStringLiteral("f"), QStringLiteral("Form"), 0ms);
    QCOMPARE(form.validationErrors(),
             (QStringList{"Project name is required", "Description is required", "Contact email is required"}));
    QCOMPARE(form.completedRequiredFieldCount(), 0);
    QCOMPARE(form.changeDescription(), QStringLiteral("6 fields"));
    form.setProjectName(QStringLiteral("P"));
    form.setDescription(QStringLiteral("D"));
    // Has no at sign, so it counts as present but malformed. Three spaces count as missing, which
    // is why only two of the three required fields are complete afterwards.
    form.setContactEmail(QStringLiteral("ann.example"));
    QCOMPARE(form.validationErrors(), QStringList{"Contact email must be valid"});
    form.setContactEmail(QStringLiteral("   "));
    QCOMPARE(form.validationErrors(), QStringList{"Contact email is required"});
    QCOMPARE(form.completedRequiredFieldCount(), 2);
    // A lone at sign is enough for this form, a much looser test than the one in EmailProperty.
    form.setContactEmail(QStringLiteral("@"));
    QVERIFY(form.isValid());
    QCOMPARE(form.completedRequiredFieldCount(), 3);
    // The other fields are valid by now, so isValid() depends on the website alone. The scheme is
    // matched without regard to case, a missing or ftp scheme is refused, and empty text passes
    // because the field is optional.
    for (const auto &[url, ok] :
         {std::pair{"HTTPS://x.org", true}, {"ftp://x.org", false}, {"x.org", false}, {"", true}}) {
        form.setWebsiteURL(QString::fromLatin1(url));
        QCOMPARE(form.isValid(), ok);
    }
    form.storeOriginalValues();
    form.setNotes(QStringLiteral("n"));
    QCOMPARE(form.changeDescription(), QStringLiteral("Notes"));

    DemoEntity demo(QStringLiteral("d"), QStringLiteral("Demo"), 0ms);
    // A new DemoEntity has no changes, whereas the two forms above count all their fields until
    // values are stored.
    QCOMPARE(demo.changeDescription(), QStringLiteral("No changes"));
    demo.setText(QStringLiteral(" \n"));
    demo.setEmail(QStringLiteral("nobody"));
    QCOMPARE(demo.validationErrors(), (QStringList{"Text is required", "Invalid email format"}));
    QCOMPARE(demo.changeDescription(), QStringLiteral("2 fields"));
    // Empty is the saved value, so the text drops out of the description and only the email is
    // left.
    demo.setText(QString());
    QCOMPARE(demo.changeDescription(), QStringLiteral("email"));
    QVERIFY(demo.hasUnsavedChanges()); // the flag follows writes, not values
    demo.setEmail(QString());
    QCOMPARE(demo.changeDescription(), QStringLiteral("No changes"));
    QVERIFY(demo.hasUnsavedChanges());
}

void TestLightModel::sampleSaveAndDiscard()
{
    ExampleAppStoreInfo info(QStringLiteral("i"), QStringLiteral("Info"), 0ms);
    info.setName(QStringLiteral("Name"));
    // Succeeds with the category and short description still empty, so this save does not insist
    // on a valid form.
    testing::waitFor(info.saveChanges());
    QVERIFY(!info.hasUnsavedChanges());
    QCOMPARE(info.changeDescription(), QStringLiteral("No changes"));
    info.setName(QStringLiteral("Other"));
    info.discardChanges();
    QCOMPARE(info.name(), QStringLiteral("Name"));
    QVERIFY(!info.hasUnsavedChanges());

    // A key missing from the saved values empties the field, which stays changed.
    info.setOriginalValues({{QStringLiteral("name"), QStringLiteral("Name")}});
    // Only the name has a saved value now. The other four of the five fields are emptied and,
    // having nothing to compare with, still count as changed.
    info.discardChanges();
    QCOMPARE(info.category(), QString());
    QCOMPARE(info.changeDescription(), QStringLiteral("4 fields"));

    DemoEntity demo(QStringLiteral("d"), QStringLiteral("Demo"), 0ms);
    demo.setText(QStringLiteral("Hello"));
    demo.setEmail(QStringLiteral("a@b"));
    testing::waitFor(demo.saveChanges());
    QCOMPARE(demo.originalText(), QStringLiteral("Hello"));
    QCOMPARE(demo.originalEmail(), QStringLiteral("a@b"));
    QVERIFY(!demo.hasUnsavedChanges());
    demo.setText(QStringLiteral("Bye"));
    demo.discardChanges();
    QCOMPARE(demo.text(), QStringLiteral("Hello"));
    QVERIFY(!demo.hasUnsavedChanges());

    // A cancelled pause leaves the flag and the saved values alone.
    demo.setText(QStringLiteral("Later"));
    auto save = demo.saveChanges();
    // The cancel comes before waitFor, so it takes effect even with a pause of 0 ms: the event
    // loop has had no chance to finish the pause.
    demo.cancelSave();
    QVERIFY_THROWS_EXCEPTION(SaveCancelled, testing::waitFor(std::move(save)));
    QVERIFY(demo.hasUnsavedChanges());
    QCOMPARE(demo.originalText(), QStringLiteral("Hello"));
}

void TestLightModel::sampleEditDuringSaveStaysAChange()
{
    InteractiveFormData form(QStringLiteral("f"), QStringLiteral("Form"), 20ms);
    form.setProjectName(QStringLiteral("One"));
    auto save = form.saveChanges();
    // The running save has already taken "One", so this write must neither be stored by it nor
    // lost when it finishes.
    form.setProjectName(QStringLiteral("Two"));
    testing::waitFor(std::move(save));
    QVERIFY(form.hasUnsavedChanges());
    // The saved value is "One" while the form shows "Two", which is why the flag has to stay up
    // after a successful save. The next save stores "Two" and clears it.
    QCOMPARE(form.originalValues().value(QStringLiteral("projectName")), QStringLiteral("One"));
    QCOMPARE(form.changeDescription(), QStringLiteral("Project Name"));

    testing::waitFor(form.saveChanges());
    QVERIFY(!form.hasUnsavedChanges());
    QCOMPARE(form.changeDescription(), QStringLiteral("No changes"));
}

void TestLightModel::repository()
{
    InMemoryEntityRepository<DemoEntity> repo;
    QVERIFY(testing::waitFor(repo.loadAll()).isEmpty());
    try {
        // A missing ID is reported by an exception and not by a null result. QFAIL catches the
        // case where the load returns normally.
        testing::waitFor(repo.load(QStringLiteral("x")));
        QFAIL("loaded from an empty store");
    } catch (const RepositoryError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Entity with ID x not found"));
    }
    // Two separate objects share one ID, so the second save has to replace the first entry and
    // leave a single one.
    auto first = std::make_shared<DemoEntity>(QStringLiteral("same"));
    auto second = std::make_shared<DemoEntity>(QStringLiteral("same"));
    testing::waitFor(repo.save(first));
    testing::waitFor(repo.save(second));
    QCOMPARE(testing::waitFor(repo.loadAll()).size(), 1);
    // The repository holds the shared object itself and not a copy, so an edit made after saving
    // is visible through load() without another save.
    second->setText(QStringLiteral("edited after saving"));
    QCOMPARE(testing::waitFor(repo.load(QStringLiteral("same")))->text(), QStringLiteral("edited after saving"));
    // Removing an unknown ID neither throws nor touches the stored entity.
    testing::waitFor(repo.remove(QStringLiteral("unknown")));
    QCOMPARE(repo.entities().size(), 1);
    testing::waitFor(repo.remove(QStringLiteral("same")));
    QVERIFY(repo.entities().isEmpty());
}

void TestLightModel::bindings()
{
    auto property = std::make_shared<StringProperty>(QStringLiteral("a"), false);
    BindableProtocol<std::shared_ptr<StringProperty>> bindable{property};
    // Each binding pairs a getter with a setter on the same property, so a write through one is
    // seen by the other and counts as a normal change.
    auto one = bindable.projectedValue().bind(&StringProperty::value, &StringProperty::setValue);
    auto two = bindable.projectedValue().bind(&StringProperty::value, &StringProperty::setValue);
    one.set(QStringLiteral("b"));
    QCOMPARE(two.get(), QStringLiteral("b"));
    QVERIFY(property->hasChanged());

    // Swaps the object only for bindings made later. The existing one still writes "c" to the
    // first property, and the new property keeps "other".
    bindable.wrappedValue = std::make_shared<StringProperty>(QStringLiteral("other"), false);
    one.set(QStringLiteral("c"));
    QCOMPARE(property->value(), QStringLiteral("c")); // earlier bindings keep their object
    QCOMPARE(bindable.wrappedValue->value(), QStringLiteral("other"));
}

void TestLightModel::workspaceValues()
{
    using Item = WorkspaceChecklistItem;
    // These two differ in every field but the ID and still count as equal, while the next check
    // changes only the ID and expects them to differ.
    QCOMPARE((WorkspaceValidationIssue{"1", "A", "x", true, QStringLiteral("e")}),
             (WorkspaceValidationIssue{"1", "B", "y", false, std::nullopt}));
    QVERIFY(!(WorkspaceValidationIssue{"1", "A", "x", true, {}} == WorkspaceValidationIssue{"2", "A", "x", true, {}}));

    // Checklist items, unlike the issues above, are compared by content: a different priority, or
    // only a different reason inside Blocked, makes them unequal.
    const Item base{"i", "t", "d", Item::Blocked{"wait"}, Item::Priority::high};
    Item otherPriority = base;
    otherPriority.priority = Item::Priority::low;
    Item otherReason = base;
    otherReason.status = Item::Blocked{"later"};
    QVERIFY(base == Item(base));
    QVERIFY(!(base == otherPriority));
    QVERIFY(!(base == otherReason));
    // Blocked with an empty reason is still a different state from Pending.
    QVERIFY(!(Item::Status{Item::Blocked{}} == Item::Status{Item::Pending{}}));
    // Raw numbers outside the known priorities give an empty optional, so the result must be
    // checked before it is dereferenced; 0 and 5 fall outside, while 4 is critical.
    QVERIFY(!Item::priorityFromRawValue(0));
    QVERIFY(!Item::priorityFromRawValue(5));
    QCOMPARE(*Item::priorityFromRawValue(4), Item::Priority::critical);

    WorkspaceStore store;
    auto demo = std::make_unique<DemoEntity>(QStringLiteral("d"));
    // The tracker is handed a plain pointer, and ownership stays with the unique_ptr in this test.
    store.changeTracker->setTrackedEntities({demo.get()});
    QCOMPARE(store.changeTracker->trackedEntities().size(), 1);
}

// Starts a core application without a GUI, so no display is needed and there is still an event
// loop for the timed saves. The moc include below is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestLightModel)
#include "tst_light_model.moc"
