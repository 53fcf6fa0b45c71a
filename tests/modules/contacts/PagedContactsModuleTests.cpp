/*
 * Drives the paged contacts module the way a script does and compares its answers with records
 * placed in a contacts database shared by the whole process. The fixture empties that database
 * before each test; a test then seeds records, sets or requests access, and calls module methods
 * by name. The first argument of the reading methods names a list, which the module keeps between
 * calls with its match and its order until it is disposed. Tests that write through the module
 * check the database's records directly.
 */
#include <gtest/gtest.h>

#include "modules/contacts/RCTZentoPagedContactsModule.h"
#include "platform/contacts/ContactsDatabase.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/LocalHTTPServer.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

const char* const kContacts = RCTZentoPagedContactsModule::kName;

class PagedContactsTest : public testing::Test {
protected:
    // The database outlives a test, so records, access status and prompt count left by the one
    // before have to go first. After the reset the status is "not determined", which the tests of
    // access rely on.
    PagedContactsTest() {
        ContactsDatabase::shared().reset();
        RCTZentoPagedContactsModule::registerModule();
    }

    // The record goes straight into the database, not through the module, so it can be seeded
    // before access is granted. The callback runs after the names are set and before the record is
    // stored.
    static std::string seed(const std::string& given, const std::string& family,
                            const std::function<void(CNContactProperties&)>& more = {}) {
        CNContactProperties record;
        record.givenName = given;
        record.familyName = family;
        if (more)
            more(record);
        return ContactsDatabase::shared().addRecord(record);
    }
    // Sets the status directly, so tests that are not about access need no requestAccess call.
    static void authorize() {
        ContactsDatabase::shared().setAuthorizationStatus(CNAuthorizationStatus::Authorized);
    }

    // Gives the outcome without judging it, for calls that are meant to be refused.
    ModuleHost::Settled call(const std::string& method, const ScriptValue& arguments) {
        return scripts.call(kContacts, method, arguments);
    }
    // The check does not end the test: after a refusal the value is still returned, and the
    // caller's own comparison runs on it.
    ScriptValue resolved(const std::string& method, const ScriptValue& arguments) {
        auto settled = call(method, arguments);
        EXPECT_TRUE(settled.resolved) << method << ": " << settled.code << " " << settled.message;
        return settled.value;
    }
    // A contact without the key gives "-", so the result has one entry per contact and an absent
    // key shows up in a comparison.
    static std::vector<std::string> field(const ScriptValue& contacts, const std::string& key) {
        std::vector<std::string> values;
        for (const auto& contact : contacts) values.push_back(contact.value(key, "-"));
        return values;
    }

    ModuleHost scripts;
};

using Names = std::vector<std::string>;

TEST_F(PagedContactsTest, PagesAreCutFromTheListInItsOrderAndHoldOnlyTheRequestedKeys) {
    authorize();
    // Sorted by given name the list differs from the user's order (by family name), which
    // the store answers pages in.
    seed("Zoë", "Adams", [](CNContactProperties& c) {
        c.phoneNumbers = {{CNLabelPhoneNumberMobile, {"+1 555 0100"}}};
    });
    seed("Anna", "Young");
    seed("Émile", "Bernard", [](CNContactProperties& c) { c.note = "met in Lyon"; });
    seed("Bob", "Xavier");
    seed("Carl", "Walker");

    EXPECT_EQ(resolved("contactsCount", {"all"}), 5);
    struct Case {
        double offset, size;
        Names given;
    };
    // By given name the list is Anna, Bob, Carl, Émile, Zoë. Offset 3 with size 10 runs past the
    // end and gives the two that are left. An offset equal to the count (5) or beyond it (9) gives
    // an empty page, not an error, and so does a size of 0.
    for (const auto& c : {Case{0, 2, {"Anna", "Bob"}}, Case{2, 2, {"Carl", "Émile"}},
                          Case{3, 10, {"Émile", "Zoë"}}, Case{5, 1, {}}, Case{9, 3, {}}, Case{1, 0, {}}}) {
        auto page = resolved("getContactsWithRange", {"all", c.offset, c.size, {"givenName"}});
        EXPECT_EQ(field(page, "givenName"), c.given) << "offset " << c.offset << " size " << c.size;
    }

    // Émile has a note but no phone number and Zoë the reverse, so this page shows that a
    // requested key without a value is left out, not sent as null.
    auto page = resolved("getContactsWithRange", {"all", 3, 2, {"givenName", "phoneNumbers", "note"}});
    ASSERT_EQ(page.size(), 2u);
    // The identifier is not known beforehand and is taken from the answer. The whole object is
    // compared, so a key that was not requested, such as familyName, would fail the test.
    EXPECT_EQ(page[0],
              (ScriptValue{
                  {"identifier", page[0]["identifier"]}, {"givenName", "Émile"}, {"note", "met in Lyon"}}));
    EXPECT_EQ(page[1], (ScriptValue{{"identifier", page[1]["identifier"]},
                                    {"givenName", "Zoë"},
                                    {"phoneNumbers", {{{"label", "mobile"}, {"value", "+1 555 0100"}}}}}));

    // The identifiers are given as Zoë, Émile, the reverse of the page, and the answer does not
    // fall back to the page's order.
    auto ids = ScriptValue{page[1]["identifier"], page[0]["identifier"]};
    auto byIdentifier = resolved("getContactsWithIdentifiers", {"all", ids, {"familyName"}});
    EXPECT_EQ(field(byIdentifier, "familyName"), (Names{"Adams", "Bernard"}));
    // No identifiers means no contacts, not the whole list.
    EXPECT_EQ(resolved("getContactsWithIdentifiers", {"all", ScriptValue::array(), {"familyName"}}),
              ScriptValue::array());
}

TEST_F(PagedContactsTest, NameMatchingIgnoresCaseAndDiacritics) {
    authorize();
    seed("José", "Álvarez");
    seed("Zoë", "Ødegaard");
    seed("Joseph", "Smith");
    seed("Mary", "Jones");
    struct Case {
        const char* match;
        Names given;
    };
    // Each word of the match has to begin some word of the name. "jo sm" finds Joseph Smith, while
    // José Álvarez has nothing that begins with "sm". "JÓ" also finds Mary, through Jones. "vare"
    // occurs in Álvarez but begins no word, so it finds nobody.
    for (const auto& c :
         {Case{"jose", {"José", "Joseph"}}, Case{"ALVAREZ", {"José"}}, Case{"zoe", {"Zoë"}},
          Case{"jo sm", {"Joseph"}}, Case{"JÓ", {"José", "Joseph", "Mary"}}, Case{"vare", {}}}) {
        // The match is kept under the list's name, so the two reads below use it without passing
        // it again, and the next round replaces it.
        call("setNameMatch", {"search", c.match});
        auto count = resolved("contactsCount", {"search"});
        auto page = resolved("getContactsWithRange", {"search", 0, 10, {"givenName"}});
        EXPECT_EQ(count, c.given.size()) << c.match;
        EXPECT_EQ(field(page, "givenName"), c.given) << c.match;
    }
    // A disposed list starts over without its match.
    call("dispose", {"search"});
    EXPECT_EQ(resolved("contactsCount", {"search"}), 4);
}

TEST_F(PagedContactsTest, NameMatchingFoldsLettersAndFindsWhereWordsStart) {
    authorize();
    seed("Łukasz", "Żółć");
    seed("Zoë", "Ødegaard");
    seed("प्रिया", "Sharma");
    seed("Hans", "Straße");
    struct Case {
        const char* match;
        Names given;
    };
    // Ł, Ø and ß do not decompose into a base letter and a mark, so removing accents is not
    // enough: they have to be folded to l, o and ss. The vowel signs inside प्रिया must not split
    // the word, or "या" would match at its end. "rasse" is likewise only the inside of "strasse".
    for (const auto& c : {Case{"lukasz", {"Łukasz"}}, Case{"zolc", {"Łukasz"}}, Case{"odegaard", {"Zoë"}},
                          Case{"strasse", {"Hans"}}, Case{"प्रि", {"प्रिया"}}, Case{"प्रिया", {"प्रिया"}},
                          Case{"या", {}}, Case{"rasse", {}}}) {
        call("setNameMatch", {"search", c.match});
        auto page = resolved("getContactsWithRange", {"search", 0, 10, {"givenName"}});
        EXPECT_EQ(field(page, "givenName"), c.given) << c.match;
    }
}

// The list is sorted as the device's locale sorts names, which the app's settings name,
// not as the host's environment would.
TEST_F(PagedContactsTest, ListsSortAsTheLocaleOfTheAppsSettings) {
    // This test writes AppleLocale to the standard defaults, so it takes a sandbox of its own; the
    // fixture has none.
    PlatformSandbox sandbox;
    authorize();
    ContactsDatabase::shared().setUserSortOrder(CNContactSortOrder::GivenName);
    // The family name is the same throughout, so the given name alone decides the order. The mixed
    // case matters too: by byte value "Bo" would come before "adam".
    for (const char* given : {"Zed", "Örn", "olle", "adam", "Ärla", "Bo"}) seed(given, "X");
    struct Case {
        const char* locale;
        Names given;
    };
    // English sorts Ä with a and Ö with o. Swedish has them as letters of their own after z, so
    // Ärla and Örn move behind Zed. The two identifiers also cover both separators, the underscore
    // and the hyphen.
    for (const auto& c : {Case{"en_US", {"adam", "Ärla", "Bo", "olle", "Örn", "Zed"}},
                          Case{"sv-SE", {"adam", "Bo", "olle", "Zed", "Ärla", "Örn"}}}) {
        NSUserDefaults::standardUserDefaults()->setObject(PlistValue(std::string(c.locale)), "AppleLocale");
        // Without this the list sorted under the previous locale could be answered again.
        call("dispose", {"all"});
        auto page = resolved("getContactsWithRange", {"all", 0, 10, {"givenName"}});
        EXPECT_EQ(field(page, "givenName"), c.given) << c.locale;
    }
}

TEST_F(PagedContactsTest, ANegativeOffsetIsRefused) {
    authorize();
    seed("Anna", "Young");
    auto negative = call("getContactsWithRange", {"all", -1, 2, {"givenName"}});
    EXPECT_FALSE(negative.resolved);
    // Arguments are counted from 1 in the message: the list's name is the first, the offset the
    // second.
    EXPECT_NE(negative.message.find("argument 2 must be a number from 0"), std::string::npos)
        << negative.message;
    // The refused call leaves the list usable.
    EXPECT_EQ(field(resolved("getContactsWithRange", {"all", 0, 2, {"givenName"}}), "givenName"),
              Names{"Anna"});
}

TEST_F(PagedContactsTest, DisplayNameFallsBackToAnAddressOfTheContact) {
    authorize();
    seed("Ada", "Lovelace", [](CNContactProperties& c) { c.namePrefix = "Lady"; });
    seed("", "", [](CNContactProperties& c) { c.emailAddresses = {{CNLabelWork, "ops@example.com"}}; });
    seed("", "", [](CNContactProperties& c) { c.phoneNumbers = {{std::nullopt, {"+44 20 7946 0000"}}}; });
    seed("", "", [](CNContactProperties& c) { c.note = "nameless"; });
    ContactsDatabase::shared().setUserSortOrder(CNContactSortOrder::None);

    // With displayName requested alone, the fallback still has to find the email address or phone
    // number, although the script did not ask for those keys.
    for (const auto& keys :
         {ScriptValue{"displayName"}, ScriptValue{"displayName", "emailAddresses", "phoneNumbers"}}) {
        auto contacts = resolved("getContactsWithRange", {"all", 0, 10, keys});
        auto names = field(contacts, "displayName");
        std::sort(names.begin(), names.end());
        // The names are sorted by byte value, so "+" comes before "-", and "-" before the letters.
        // The "-" is what field() gives for the contact that has only a note: it gets no
        // displayName at all.
        EXPECT_EQ(names, (Names{"+44 20 7946 0000", "-", "Lady Ada Lovelace", "ops@example.com"}))
            << keys.dump();
    }
}

TEST_F(PagedContactsTest, ValuesAreConvertedForTheScripts) {
    authorize();
    NSDateComponents birthday;
    birthday.calendar = NSCalendarIdentifierGregorian;
    birthday.timeZone = "Asia/Tokyo";
    birthday.year = 1990;
    birthday.month = 5;
    birthday.day = 17;
    NSDateComponents hebrew;
    hebrew.calendar = NSCalendarIdentifierHebrew;
    hebrew.timeZone = "UTC";
    hebrew.year = 5784;
    hebrew.month = 7;
    hebrew.day = 14;
    // Without a calendar, month and day name no point in time. The entry below therefore keeps its
    // label and has no value.
    NSDateComponents noCalendar;
    noCalendar.month = 6;
    noCalendar.day = 1;
    CNPostalAddress home;
    home.street = "1 Main St";
    home.city = "Kyoto";
    seed("Kenji", "Sato", [&](CNContactProperties& c) {
        c.birthday = birthday;
        c.nonGregorianBirthday = hebrew;
        c.dates = {{"anniversary", noCalendar}};
        c.imageData = NSData::dataWithString("png?");
        c.postalAddresses = {{CNLabelHome, home}};
        c.relations = {{"brother", {"Taro Sato"}}};
    });

    // The note is requested although the record has none, for the last check of this test.
    auto contact =
        resolved("getContactsWithRange", {"all",
                                          0,
                                          1,
                                          {"birthday", "nonGregorianBirthday", "dates", "imageData",
                                           "postalAddresses", "relations", "note"}})[0];
    // Midnight in Tokyo is 15:00 UTC the day before, and is written so.
    EXPECT_EQ(contact["birthday"], "1990-05-16T15:00:00.000Z");
    // In the leap year 5784 month 7, counted from Tishri, is the second Adar, and its 14th day is
    // 24 March 2024. The time zone is UTC, so the day does not shift as the birthday does.
    EXPECT_EQ(contact["nonGregorianBirthday"], "2024-03-24T00:00:00.000Z");
    EXPECT_EQ(contact["dates"], (ScriptValue{{{"label", "anniversary"}}}));
    // Base64 of the four bytes "png?": the first three give "cG5n" and the one left over gives
    // "Pw==". The bytes are no real image, so they must pass through undecoded.
    EXPECT_EQ(contact["imageData"], "cG5nPw==");
    EXPECT_EQ(contact["postalAddresses"][0]["label"], "home");
    EXPECT_EQ(contact["postalAddresses"][0]["value"]["street"], "1 Main St");
    EXPECT_EQ(contact["postalAddresses"][0]["value"]["city"], "Kyoto");
    EXPECT_EQ(contact["relations"], (ScriptValue{{{"label", "brother"}, {"value", "Taro Sato"}}}));
    EXPECT_FALSE(contact.contains("note"));
}

TEST_F(PagedContactsTest, ListsReadBeforeAccessWasGrantedAreReadAgainAfterwards) {
    seed("Anna", "Young");
    seed("Bob", "Xavier");
    EXPECT_EQ(resolved("getAuthorizationStatus", ScriptValue::array()), 0);
    // Without access a list counts as empty and the call is not refused. Both lists are read here
    // so that the module has an empty result it could wrongly keep.
    EXPECT_EQ(resolved("contactsCount", {"all"}), 0);
    EXPECT_EQ(resolved("contactsCount", {"other"}), 0);

    EXPECT_EQ(resolved("requestAccess", {"all"}), true);

    EXPECT_EQ(resolved("getAuthorizationStatus", ScriptValue::array()), 3);
    EXPECT_EQ(resolved("contactsCount", {"all"}), 2);
    // Access was requested with "all", yet the other list has to be read again as well.
    EXPECT_EQ(resolved("contactsCount", {"other"}), 2);
    // Already granted: no second prompt.
    EXPECT_EQ(resolved("requestAccess", {"all"}), true);
    EXPECT_EQ(ContactsDatabase::shared().promptCount(), 1);
}

TEST_F(PagedContactsTest, AccessRefusedOrFailedIsReported) {
    ContactsDatabase::shared().setPromptAnswer({false, nullptr});
    // A plain refusal is an answer, so the promise resolves with false. Only a prompt that fails
    // with an error, as below, rejects it.
    EXPECT_EQ(resolved("requestAccess", {"all"}), false);
    EXPECT_EQ(resolved("getAuthorizationStatus", ScriptValue::array()), 2);

    // The refusal above left the status at denied. The reset makes it undetermined again, so that
    // the second request leads to a prompt.
    ContactsDatabase::shared().reset();
    ContactsDatabase::shared().setPromptAnswer(
        {false,
         NSError::errorWithDomain(CNErrorDomain, 102, {{NSLocalizedDescriptionKey, "Prompt failed"}})});
    auto failed = call("requestAccess", {"all"});
    EXPECT_FALSE(failed.resolved);
    // The error's numeric code reaches the script as text.
    EXPECT_EQ(failed.code, "102");
    EXPECT_EQ(failed.message, "Prompt failed");
}

TEST_F(PagedContactsTest, AddedContactsAreSavedWithTheirLabelsAndAddresses) {
    authorize();
    auto added = call("addContact",
                      {{{"givenName", "Grace"},
                        {"familyName", "Hopper"},
                        {"jobTitle", "Rear Admiral"},
                        {"phoneNumbers",
                         {{{"label", "mobile"}, {"value", "1"}},
                          {{"label", "main"}, {"value", "2"}},
                          {{"label", "iPhone"}, {"value", "3"}},
                          {{"label", "boat"}, {"value", "4"}},
                          {{"label", "empty"}}}},
                        {"emailAddresses", {{{"label", "work"}, {"value", "g@navy.mil"}}, {{"value", "x"}}}},
                        {"postalAddresses",
                         {{{"label", "work"}, {"value", {{"street", "1 Navy Way"}, {"postCode", "20350"}}}},
                          {{"label", "home"}, {"value", {{"city", "Arlington"}}}}}}},
                       "all"});
    ASSERT_TRUE(added.resolved) << added.message;
    EXPECT_TRUE(added.value.is_null());

    auto records = ContactsDatabase::shared().records();
    ASSERT_EQ(records.size(), 1u);
    const auto& grace = records[0];
    EXPECT_EQ(grace.jobTitle, "Rear Admiral");
    std::vector<std::optional<std::string>> labels;
    for (const auto& phone : grace.phoneNumbers) labels.push_back(phone.label);
    // The known labels become the system's constants and "boat" stays as a custom label. The fifth
    // entry has a label but no value and is not stored, which leaves four.
    EXPECT_EQ(labels,
              (std::vector<std::optional<std::string>>{CNLabelPhoneNumberMobile, CNLabelPhoneNumberMain,
                                                       CNLabelPhoneNumberiPhone, "boat"}));
    // Of two email addresses one is stored; the second came without a label. Of two postal
    // addresses the one with street and post code is stored, and the script's postCode ends up as
    // postalCode.
    ASSERT_EQ(grace.emailAddresses.size(), 1u);
    ASSERT_EQ(grace.postalAddresses.size(), 1u);
    EXPECT_EQ(grace.postalAddresses[0].value.postalCode, "20350");
    // The list "fresh" has not been read before, so its content cannot date from before the
    // contact was added.
    EXPECT_EQ(resolved("getContactsWithRange", {"fresh", 0, 1, {"displayName"}})[0]["displayName"],
              "Grace Hopper");

    ContactsDatabase::shared().setAuthorizationStatus(CNAuthorizationStatus::Denied);
    auto refused = call("addContact", {{{"givenName", "Alan"}}, "all"});
    EXPECT_EQ(refused.code, "add_contact_failed");
    EXPECT_EQ(refused.message, "Access Denied");
}

TEST_F(PagedContactsTest, ContactImagesComeOnlyFromHttpUrls) {
    authorize();
    LocalHTTPServer server;
    server.serve("GET", "/face.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("face", "image/png");
    });
    TempDirectory dir;
    std::string secret = dir.join("secret.txt");
    // The file really exists, so a missing image below means that the URL was not followed, not
    // that there was nothing to read.
    NSData::dataWithString("secret").writeToFile(secret, true);

    call("addContact", {{{"givenName", "Served"},
                         {"imageUrl", "http://127.0.0.1:" + std::to_string(server.port()) + "/face.png"}},
                        "all"});
    call("addContact", {{{"givenName", "Local"}, {"imageUrl", "file://" + secret}}, "all"});

    auto records = ContactsDatabase::shared().records();
    // The contact with the file URL is still saved; it merely has no image. The records are
    // checked in the order they were added.
    ASSERT_EQ(records.size(), 2u);
    ASSERT_TRUE(records[0].imageData);
    EXPECT_EQ(records[0].imageData->string(), "face");
    EXPECT_FALSE(records[1].imageData);
}

TEST_F(PagedContactsTest, ConstantsNameTheKeysAndTheStatuses) {
    auto constants = scripts.evaluate(std::string("NativeModules.") + kContacts);
    ScriptValue values = ScriptValue::object();
    for (const auto& [key, value] : constants.items()) {
        if (!value.is_object() && !value.is_null())  // methods are not plain values
            values[key] = value;
    }
    // The exact count makes this test fail when a constant is added or removed, so it has to
    // change along with the module. On failure the dump lists what was found.
    EXPECT_EQ(values.size(), 33u) << values.dump();
    EXPECT_EQ(values["displayName"], "displayName");
    EXPECT_EQ(values["instantMessageAddresses"], CNContactInstantMessageAddressesKey);
    EXPECT_EQ(values["authorized"], 3);
    EXPECT_EQ(values["notDetermined"], 0);
}

}  // namespace
