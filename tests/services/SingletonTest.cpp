/*
 * Tests the per-app record that Singleton::getInstance returns. Each TestApp has one record, which
 * keeps its fields across calls until they are set again and goes away with its app. The optional
 * lists keep unset apart from an empty list. PublishScreenStandIn subscribes to the app's
 * notification center in its constructor, so it must be built while an app is current. When a
 * media hand-over is posted, it reads the record and clears the media it took.
 */
#include "services/Singleton.h"
#include "services/KWNotificationNames.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>

namespace {

using platform::Image;

TEST(Singleton, OneRecordPerAppKeepingItsValuesUntilSetAgain) {
    // A weak pointer watches the record without keeping it alive, so the check after the block
    // shows whether the app released it.
    std::weak_ptr<Singleton> first;
    {
        TestApp app;
        auto record = Singleton::getInstance();
        first = record;
        EXPECT_EQ(Singleton::getInstance(), record);
        EXPECT_EQ(record->audioUrl1(), "");
        EXPECT_EQ(record->videoUrl2(), "");
        EXPECT_FALSE(record->array2().has_value());
        EXPECT_FALSE(record->arr1().has_value());
        EXPECT_FALSE(record->addImageArray2().has_value());
        EXPECT_TRUE(record->classDic().empty());

        record->setAudioUrl1("/Documents/a.mp3");
        record->setClassDic({{"一年级1班", "2014001"}, {"一年级2班", "2014002"}});
        // Dropping the local pointer does not reset anything: the app still holds the record, so
        // later getInstance calls see the same values.
        record.reset();
        // Another screen reaching the record later sees the same values.
        EXPECT_EQ(Singleton::getInstance()->audioUrl1(), "/Documents/a.mp3");
        EXPECT_EQ(Singleton::getInstance()->classDic().at("一年级2班"), "2014002");
        Singleton::getInstance()->setAudioUrl1("/Documents/b.mp3");
        EXPECT_EQ(Singleton::getInstance()->audioUrl1(), "/Documents/b.mp3");
        EXPECT_EQ(Singleton::getInstance()->classDic().size(), 2u) << "setting one field leaves the others";
    }
    EXPECT_TRUE(first.expired()) << "the record goes with its app";

    // A new app gets a record with every field back at its default.
    TestApp next;
    EXPECT_EQ(Singleton::getInstance()->audioUrl1(), "") << "a new app starts with an empty record";
    EXPECT_TRUE(Singleton::getInstance()->classDic().empty());
}

TEST(Singleton, NothingAndAnEmptyListStayApart) {
    TestApp app;
    auto record = Singleton::getInstance();
    // An empty list given as a value is kept as present. Only nullopt makes it unset again.
    record->setAddImageArray2(Singleton::Images{});
    ASSERT_TRUE(record->addImageArray2().has_value());
    EXPECT_TRUE(record->addImageArray2()->empty());
    record->setAddImageArray2(std::nullopt);
    EXPECT_FALSE(record->addImageArray2().has_value());
}

// The publish screen's side of a hand-over, as far as the record goes: it reads what was written before
// the post and empties the media it took, leaving the picked assets and the classes.
class PublishScreenStandIn {
public:
    // Both observers register through Context::current(), so they attach to whichever app is
    // current when the object is built.
    PublishScreenStandIn() {
        media = platform::Context::current().notifications().observe(KWMediaHandOverNotification,
                                                                     [this](const platform::Notification&) {
                                                                         auto record = Singleton::getInstance();
                                                                         assets = record->array2();
                                                                         pictures = record->arr1();
                                                                         // Only the taken media are cleared. array2 and
                                                                         // classDic are left in the record.
                                                                         record->setArr1(std::nullopt);
                                                                         video = record->videoUrl2();
                                                                         record->setVideoUrl2("");
                                                                         audio = record->audioUrl1();
                                                                         record->setAudioUrl1("");
                                                                         tiles = record->addImageArray2();
                                                                         record->setAddImageArray2(std::nullopt);
                                                                         ++handOvers;
                                                                     });
        classes = platform::Context::current().notifications().observe(
            KWClassHandOverNotification,
            [this](const platform::Notification&) { chosen = Singleton::getInstance()->classDic(); });
    }
    std::optional<Singleton::Items> assets;
    std::optional<Singleton::Images> pictures, tiles;
    std::string video, audio;
    Singleton::ClassDic chosen;
    int handOvers = 0;

private:
    // The subscriptions are kept as members so that the observers stay registered for as long as
    // the object lives.
    platform::Subscription media, classes;
};

TEST(Singleton, AHandOverIsReadWhileItIsAnnouncedAndTakenOnce) {
    TestApp app;
    auto& center = app.context().notifications();
    auto record = Singleton::getInstance();
    const auto photo = Image::fromColor(platform::Color::red(), {8, 8});

    // Nobody listening: the values wait in the record.
    record->setAudioUrl1("/Documents/rec.mp3");
    // With no observer, posting changes nothing, so the recording stays in the record until
    // someone takes it.
    center.post(KWMediaHandOverNotification);
    EXPECT_EQ(record->audioUrl1(), "/Documents/rec.mp3");

    auto publish = std::make_unique<PublishScreenStandIn>();
    record->setArray2(Singleton::Items{std::any(photo)});
    record->setArr1(Singleton::Images{photo});
    record->setAddImageArray2(Singleton::Images{photo});
    // All three values are set before the post, so a single hand-over carries them together with
    // the waiting audio path.
    center.post(KWMediaHandOverNotification);
    ASSERT_EQ(publish->handOvers, 1);
    EXPECT_EQ(publish->audio, "/Documents/rec.mp3") << "the waiting recording comes along";
    ASSERT_TRUE(publish->pictures.has_value());
    EXPECT_EQ(publish->pictures->front(), photo);
    ASSERT_TRUE(publish->assets.has_value());
    // array2 holds std::any values, so the stored shared_ptr has to be cast back before it can be
    // compared with the photo.
    EXPECT_EQ(std::any_cast<std::shared_ptr<Image>>(publish->assets->front()), photo);

    // Then a video: its path and still arrive; the photos' assets are still in the record.
    const auto still = Image::fromColor(platform::Color::blue(), {4, 4});
    record->setVideoUrl2("/Documents/v.mp4");
    record->setAddImageArray2(Singleton::Images{still});
    // arr1 was cleared by the first hand-over, so this one reads nullopt for pictures, while the
    // video path and the new tiles come through.
    center.post(KWMediaHandOverNotification);
    EXPECT_EQ(publish->video, "/Documents/v.mp4");
    EXPECT_EQ(publish->tiles->front(), still);
    EXPECT_FALSE(publish->pictures.has_value()) << "the photos were taken by the first hand-over";
    EXPECT_EQ(record->audioUrl1(), "");
    EXPECT_EQ(record->videoUrl2(), "");
    EXPECT_FALSE(record->arr1().has_value());
    EXPECT_FALSE(record->addImageArray2().has_value());
    ASSERT_TRUE(record->array2().has_value());
    EXPECT_EQ(record->array2()->size(), 1u);

    record->setClassDic({{"二年级3班", "2013003"}});
    center.post(KWClassHandOverNotification);
    EXPECT_EQ(publish->chosen, (Singleton::ClassDic{{"二年级3班", "2013003"}}));
    // The class hand-over reads classDic without clearing it.
    EXPECT_EQ(record->classDic().size(), 1u) << "the classes are never emptied";
}

} // namespace
