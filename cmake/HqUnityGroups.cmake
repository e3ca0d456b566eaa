# Sources compiled together, one unit per hq_unity_group() (cmake/HqLibrary.cmake: HQ_UNITY_BUILD). The
# headers every source of a folder includes (the JSON library, GoogleTest, the platform) are read and their
# templates instantiated once per group instead of once per source, which is most of the compile time.
#
# A file named in no group is compiled alone: a new source never joins a unit by itself, so a name in its
# anonymous namespace cannot clash with another file's. To batch it, add it to a group of its folder and
# build; names that clash (an anonymous-namespace helper, a fixture, a macro) mean a different group or a more
# particular name. A test unit includes GoogleMock first (cmake/HqLibrary.cmake), so a test's
# `using namespace platform;` cannot make `testing` ambiguous in a later test of its unit. A renamed
# or removed file is simply ignored here. A file whose class keeps members of an anonymous-namespace type
# (HttpWorker.cpp) compiles alone: inside a unit it reads as a header, and GCC warns. Three
# more share anonymous-namespace names with every group of their folder and compile alone until one side's
# names are made more particular: circle/sendMessageCell.cpp, tests/support/demo/DemoMessages.cpp and
# tests/platform/sdk/WeChatApiTest.cpp. tests/support/TinyVideo.cpp compiles alone as well: in a unit with the demo
# server's sources it would link FFmpeg (and its hundred libraries, half a second of loading) into
# harbor-quill-demo-server, which scripts/run starts at every run.

hq_unity_group(app/KWAppDelegate.cpp app/KWLoginSetClassViewController.cpp app/KWNavigationController.cpp
               app/KWRelogin.cpp app/KWViewController.cpp app/MainTabBarViewController.cpp)
hq_unity_group(circle/ArchiveAccessFile.cpp circle/ArchivePath.cpp circle/CircleScreens.cpp
               circle/DQAssetsGroupViewCell.cpp circle/DQAssetsGroupViewController.cpp
               circle/DQAssetsPickerController.cpp circle/DQAssetsSupplementaryView.cpp circle/DQAssetsViewCell.cpp
               circle/DQAssetsViewController.cpp circle/KWAdvertisementView.cpp circle/KWnoticOfOneViewController.cpp
               circle/KWnoticTableViewCell.cpp circle/MYTextView.cpp circle/NRClassNames.cpp
               circle/NRComposeBaseViewController.cpp circle/NRComposePhotosView.cpp
               circle/noticeDetailViewController.cpp)
hq_unity_group(circle/NRClassesViewController.cpp circle/NRPhoto.cpp circle/NRSignInView.cpp
               circle/NRSupportView.cpp circle/NRTitleButton.cpp circle/NRTrends.cpp circle/SendPara.cpp
               circle/NRComposePhotosViewController.cpp circle/NRTrendsBigPhotosView.cpp
               circle/NRTrendsCache.cpp circle/NRTrendsCommentsView.cpp circle/NRTrendsFrame.cpp
               circle/NRTrendsPhotoView.cpp circle/NRTrendsPhotosView.cpp circle/NRTrendsTime.cpp)
hq_unity_group(circle/NRTrendsTableViewCell.cpp circle/myNotificationView.cpp circle/sendMessageView.cpp)
hq_unity_group(homework/AnswerView.cpp homework/AttachmentView.cpp homework/DetailAnswerSources.cpp
               homework/DetailClassDropDown.cpp homework/HomeworkScreens.cpp
               homework/ImageSeeViewController.cpp homework/KWAutoTimeLabel.cpp
               homework/KWClassChooseTableCell.cpp homework/DetailViewController.cpp
               homework/KWFileDisplayView.cpp homework/KWHomeWorkCellParts.cpp homework/KWHomeWorkHeadView.cpp
               homework/KWHomeWorkStudentTaskCell.cpp homework/KWHomeWorkStudentViewController.cpp
               homework/KWHomeWorkTaskCell.cpp homework/KWTaskText.cpp)
hq_unity_group(homework/KWHomeWorkListViewController.cpp homework/KWHomeWorkViewController.cpp
               homework/KWPlaceholderTextView.cpp homework/KWTaskTypeHeader.cpp homework/PomavAnswerCell.cpp
               homework/PomavDetailPreviewViewController.cpp homework/PomavDetailsExamineViewController.cpp
               homework/PomavTaskReleaseViewController.cpp homework/PomavDetailsViewController.cpp
               homework/SelectClassViewController.cpp)
hq_unity_group(me/FeedbackViewController.cpp me/JTEducateViewController.cpp me/KWAboutViewController.cpp
               me/KWAppProfileViewController.cpp me/KWAppProtocolViewController.cpp me/KWClassDisplayView.cpp
               me/KWCourseClassViewController.cpp me/KWMyStudentViewController.cpp
               me/KWHomePageViewController.cpp me/KWMicEducationViewController.cpp
               me/KWMoreTabViewController.cpp me/KWMyViewController.cpp me/KWProfileTableViewCell.cpp
               me/KWWeiEduButton.cpp me/MeScreens.cpp)
hq_unity_group(me/PomavTaskClassViewController.cpp me/myMessageViewController.cpp me/settingViewController.cpp)
hq_unity_group(media/FenkAssetsPickerController.cpp media/FenkAssetsPickerControllerOne.cpp
               media/FenkAssetsPickerCore.cpp media/FenkGroupPickerView.cpp media/FenkStateOverlay.cpp media/KWAudioTool.cpp
               media/KWImageSeeViewController.cpp media/KWMp3Converter.cpp
               media/KWRecordingListViewController.cpp media/KWRecordingPlayerViewController.cpp
               media/KWSoundFromListViewController.cpp media/KWSoundLocalViewController.cpp
               media/KWSoundPlayViewController.cpp media/KWSoundRecorderViewController.cpp
               media/KWSoundScreenParts.cpp media/KWStudentUpMode.cpp media/MediaScreens.cpp)
hq_unity_group(media/SoundClassViewController.cpp media/SoundPlayViewController.cpp media/SoundViewController.cpp
               media/SoundlistViewController.cpp media/FenkAssetsViewCell.cpp media/FenkGroupViewCell.cpp)
hq_unity_group(platform/core/Clock.cpp platform/core/Context.cpp platform/core/CredentialStore.cpp
               platform/core/Crypto.cpp platform/core/DateFormatter.cpp platform/core/Dispatch.cpp
               platform/core/Json.cpp platform/core/Log.cpp platform/core/MainThread.cpp
               platform/core/NotificationCenter.cpp platform/core/PlistFile.cpp platform/core/RegularFile.cpp
               platform/core/RunLoop.cpp platform/core/Sandbox.cpp platform/core/Settings.cpp)
hq_unity_group(platform/core/PlistXmlWriter.cpp platform/core/SharedLibrary.cpp platform/core/TextParts.cpp
               platform/core/Url.cpp platform/core/WorkInFlight.cpp platform/core/Config.cpp
               platform/core/JsonBuilder.cpp platform/core/PlistBoundsCheck.cpp platform/core/StoredPlist.cpp
               platform/core/WithStack.cpp platform/core/WritableFile.cpp platform/core/PlistExtent.cpp)
hq_unity_group(platform/http/CurlEntryPoints.cpp platform/http/CurlMulti.cpp platform/http/CurlTransfer.cpp
               platform/http/FormRequest.cpp platform/http/JsonClient.cpp platform/http/TransportError.cpp
               platform/http/CurlHandlePool.cpp)
hq_unity_group(platform/media/Asset.cpp platform/media/AssetsGroup.cpp platform/media/AudioInput.cpp
               platform/media/AudioPlayer.cpp platform/media/AudioRecorder.cpp platform/media/AudioSession.cpp
               platform/media/Camera.cpp platform/media/ImageCodec.cpp platform/media/MediaBytes.cpp
               platform/media/MoviePlayerController.cpp platform/media/PhotoAlbum.cpp
               platform/media/Mpg123EntryPoints.cpp platform/media/Reachability.cpp platform/media/SystemSound.cpp
               platform/media/VideoExport.cpp)
hq_unity_group(platform/media/Mp3FrameHeader.cpp platform/media/Mp3InfoFrame.cpp platform/media/Mp3Length.cpp
               platform/media/Mp3Source.cpp platform/media/Mpg123Handle.cpp)
hq_unity_group(platform/sdk/Analytics.cpp platform/sdk/CallbackUrl.cpp platform/sdk/JsonLineFile.cpp
               platform/sdk/Pasteboard.cpp platform/sdk/QQApi.cpp platform/sdk/ShareCallback.cpp
               platform/sdk/WeChatApi.cpp)
hq_unity_group(platform/testing/DriverOptions.cpp platform/testing/ScreenDriver.cpp platform/testing/ScriptRunner.cpp)
hq_unity_group(platform/ui/ActionSheet.cpp platform/ui/ActivityIndicatorView.cpp platform/ui/Animation.cpp
               platform/ui/CollectionView.cpp platform/ui/CollectionViewCell.cpp
               platform/ui/Application.cpp platform/ui/BarButtonItem.cpp platform/ui/Button.cpp
               platform/ui/ContainerBar.cpp platform/ui/Control.cpp platform/ui/AlertView.cpp
               platform/ui/DeviceProfile.cpp platform/ui/Geometry.cpp platform/ui/GestureRecognizer.cpp
               platform/ui/Image.cpp platform/ui/ImageCache.cpp platform/ui/ImageView.cpp
               platform/ui/Label.cpp)
hq_unity_group(platform/ui/LongPressGestureRecognizer.cpp platform/ui/NavigationBar.cpp
               platform/ui/NavigationController.cpp platform/ui/NavigationItem.cpp platform/ui/PageControl.cpp
               platform/ui/PickerView.cpp platform/ui/PinchGestureRecognizer.cpp platform/ui/ProgressHUD.cpp
               platform/ui/ProgressView.cpp platform/ui/PullRefreshView.cpp platform/ui/ScrollView.cpp
               platform/ui/SwipeGestureRecognizer.cpp platform/ui/Switch.cpp platform/ui/TabBar.cpp
               platform/ui/TabBarButton.cpp platform/ui/TabBarController.cpp)
hq_unity_group(platform/ui/TabBarItem.cpp platform/ui/TableView.cpp platform/ui/TableViewCell.cpp
               platform/ui/TapGestureRecognizer.cpp platform/ui/TextField.cpp platform/ui/TextInput.cpp
               platform/ui/TextView.cpp platform/ui/TimerLabel.cpp platform/ui/TextMetrics.cpp
               platform/ui/Toolbar.cpp platform/ui/View.cpp platform/ui/WebView.cpp platform/ui/ViewController.cpp
               platform/ui/Window.cpp platform/ui/AnimationRecorder.cpp)
hq_unity_group(resources/CustomTableView.cpp resources/KWCloudDiskRequest.cpp resources/KWListReply.cpp
               resources/KWMobilePhoneResourceViewController.cpp resources/KWchangeDirectoryViewController.cpp
               resources/KWchooseCourseCatologViewController.cpp resources/KWresetNameViewController.cpp
               resources/KWchooseCourseViewController.cpp resources/MyTableViewCell.cpp
               resources/ResourceScreens.cpp resources/Resourses.cpp resources/SlideTableViewCell.cpp)
hq_unity_group(services/KWChunkedUploader.cpp services/KWClassCode.cpp services/KWClassRequest.cpp
               services/KWNetWorkingTool.cpp services/KWRequest.cpp services/KWSession.cpp
               services/KWShareService.cpp services/KWSignUp.cpp services/KWFileEntity.cpp
               services/KWStudentMessages.cpp services/KWUniqueFile.cpp services/KWUploadProgressView.cpp
               services/KWUploadRequestView.cpp services/KWUserInfomation.cpp services/KWVersionCheck.cpp
               services/SQlite3.cpp)
hq_unity_group(tests/app/AppScreensTest.cpp tests/app/AppShareTest.cpp tests/app/AppSignUpTest.cpp
               tests/app/AppVersionCheckTest.cpp tests/app/DemoComposeTest.cpp tests/app/DemoFeedTest.cpp
               tests/app/HarborQuillCommandLineTest.cpp tests/app/HarborQuillScriptTest.cpp
               tests/app/DemoServerTest.cpp tests/app/LaunchTest.cpp tests/app/LogOutTest.cpp
               tests/app/LoginSetClassTest.cpp)
hq_unity_group(tests/circle/CircleScriptTest.cpp tests/circle/ClassTabHeaderTest.cpp
               tests/circle/ComposeScriptTest.cpp tests/circle/DQAssetsPickerControllerTest.cpp
               tests/circle/KWnoticOfOneViewControllerTest.cpp tests/circle/NRTrendsTimeTest.cpp
               tests/circle/PersonalNoticeByNameTest.cpp tests/circle/NRClassesViewControllerActionsTest.cpp
               tests/circle/NRClassesViewControllerFeedTest.cpp tests/circle/NRComposePhotosViewControllerTest.cpp
               tests/circle/NoticeDaySectionsTest.cpp tests/circle/NRTrendsBigPhotosViewTest.cpp
               tests/circle/NRTrendsTest.cpp tests/circle/NoticeScriptTest.cpp tests/circle/NoticesScriptTest.cpp
               tests/circle/SentNoticesTest.cpp)
hq_unity_group(tests/circle/NRTrendsTableViewCellTest.cpp tests/circle/SentMessagesTest.cpp)
hq_unity_group(tests/homework/AnswerPreviewTest.cpp tests/homework/AnswerScriptTest.cpp
               tests/homework/AnswerViewTest.cpp tests/homework/DemoAnswersTest.cpp
               tests/homework/DemoHomeworkTest.cpp tests/homework/DemoPublishTest.cpp
               tests/homework/DetailAnswerActionsTest.cpp tests/homework/DetailScriptTest.cpp
               tests/homework/AttachmentPreviewTest.cpp tests/homework/DetailAnswerEntryTest.cpp
               tests/homework/DetailBadRepliesTest.cpp tests/homework/DetailViewControllerTest.cpp
               tests/homework/HomeworkBadRepliesTest.cpp tests/homework/HomeworkScriptTest.cpp
               tests/homework/KWHomeWorkHeadViewTest.cpp tests/homework/PublishNoticeTest.cpp)
hq_unity_group(tests/homework/KWHomeWorkStudentViewControllerTest.cpp
               tests/homework/KWHomeWorkViewControllerTest.cpp
               tests/homework/PomavDetailsExamineViewControllerTest.cpp tests/homework/PublishScriptTest.cpp
               tests/homework/PublishWidgetsTest.cpp tests/homework/ReviewScriptTest.cpp
               tests/homework/PomavDetailsViewControllerTest.cpp tests/homework/PublishHomeworkTest.cpp
               tests/homework/SelectClassTest.cpp)
hq_unity_group(tests/media/AlbumDropDownTest.cpp tests/media/AlbumPickerTest.cpp tests/media/AnswerPickerTest.cpp
               tests/media/KWAudioToolTest.cpp tests/media/KWDocumentsFileTest.cpp tests/media/KWMp3ConverterTest.cpp
               tests/media/MediaPreviewTest.cpp tests/media/RecordingListTest.cpp tests/media/SoundEditTest.cpp
               tests/media/SoundPlayerTest.cpp tests/media/SoundRecorderTest.cpp tests/media/AlbumSelectionTest.cpp
               tests/media/MediaScriptTest.cpp tests/media/SoundClassTest.cpp tests/media/AlbumGridTest.cpp
               tests/media/AlbumLookTest.cpp)
hq_unity_group(tests/platform/core/ClockTest.cpp tests/platform/core/ConfigTest.cpp
               tests/platform/core/ContextTest.cpp tests/platform/core/CredentialStoreTest.cpp
               tests/platform/core/CryptoTest.cpp tests/platform/core/DateFormatterTest.cpp
               tests/platform/core/DispatchTest.cpp tests/platform/core/SharedLibraryTest.cpp
               tests/platform/core/JsonTest.cpp tests/platform/core/NotificationCenterTest.cpp
               tests/platform/core/PlistFileTest.cpp tests/platform/core/RegularFileTest.cpp
               tests/platform/core/SettingsTest.cpp tests/platform/core/UrlTest.cpp)
hq_unity_group(tests/platform/http/BadRepliesTest.cpp tests/platform/http/FakeFileServiceTest.cpp
               tests/platform/http/FakeServerTest.cpp tests/platform/http/FormRequestTest.cpp
               tests/platform/http/JsonClientTest.cpp tests/platform/http/HttpWorkerTest.cpp)
hq_unity_group(tests/platform/media/AudioPlayerTest.cpp tests/platform/media/AudioRecorderTest.cpp
               tests/platform/media/ImageCodecTest.cpp tests/platform/media/MoviePlayerControllerTest.cpp
               tests/platform/media/PhotoAlbumTest.cpp tests/platform/media/PhotoLibraryTest.cpp
               tests/platform/media/VideoExportTest.cpp)
hq_unity_group(tests/platform/sdk/AnalyticsTest.cpp tests/platform/sdk/QQApiTest.cpp
               tests/platform/sdk/SdkContextTest.cpp)
hq_unity_group(tests/platform/testing/ScreenDriverTest.cpp tests/platform/testing/ScriptGesturesTest.cpp
               tests/platform/testing/ScriptRunnerTest.cpp)
hq_unity_group(tests/platform/ui/AlertViewTest.cpp tests/platform/ui/ApplicationTest.cpp
               tests/platform/ui/CollectionViewTest.cpp
               tests/platform/ui/ButtonTest.cpp tests/platform/ui/GeometryTest.cpp
               tests/platform/ui/ImageCacheTest.cpp tests/platform/ui/MainThreadRulesTest.cpp
               tests/platform/ui/PickerViewTest.cpp tests/platform/ui/ToolbarTest.cpp
               tests/platform/ui/NavigationControllerTest.cpp tests/platform/ui/ProgressHUDTest.cpp
               tests/platform/ui/PullRefreshViewTest.cpp tests/platform/ui/ScrollViewTest.cpp
               tests/platform/ui/TabBarControllerTest.cpp tests/platform/ui/TextFieldTest.cpp)
hq_unity_group(tests/platform/ui/TableViewTest.cpp tests/platform/ui/TextMetricsTest.cpp
               tests/platform/ui/ViewControllerTest.cpp tests/platform/ui/ViewTest.cpp
               tests/platform/ui/WebViewTest.cpp tests/platform/ui/AnimationRecorderTest.cpp
               tests/platform/ui/NamedImageTest.cpp)
hq_unity_group(tests/resources/ResetNameTest.cpp tests/resources/ResourceLibraryTest.cpp)
hq_unity_group(tests/services/KWChunkedUploaderTest.cpp tests/services/KWClassCodeTest.cpp
               tests/services/KWFileEntityTest.cpp tests/services/KWRequestTest.cpp tests/services/KWSessionTest.cpp
               tests/services/KWShareServiceTest.cpp tests/services/KWSignUpTest.cpp
               tests/services/KWUniqueFileTest.cpp tests/services/KWUploadRequestViewTest.cpp
               tests/services/KWVersionCheckTest.cpp tests/services/SingletonTest.cpp tests/services/SQlite3Test.cpp
               tests/services/KWAnswerHandInTest.cpp)
hq_unity_group(tests/structure/IncludeRules.cpp tests/structure/IncludeRulesTest.cpp)
hq_unity_group(tests/support/AppHarness.cpp tests/support/BadReplies.cpp tests/support/DemoScriptApp.cpp
               tests/support/FakeCloudDisk.cpp tests/support/FakeFileService.cpp tests/support/OpenedScreen.cpp
               tests/support/KernelThreads.cpp tests/support/RequestWatch.cpp tests/support/ScriptSteps.cpp
               tests/support/demo/DemoHomework.cpp)
hq_unity_group(tests/support/FakeServer.cpp tests/support/TestApp.cpp tests/support/demo/DemoAnswers.cpp
               tests/support/demo/DemoArticles.cpp tests/support/demo/DemoCompose.cpp
               tests/support/demo/DemoCourseClass.cpp tests/support/demo/DemoHomePage.cpp)
hq_unity_group(tests/support/demo/DemoFeed.cpp tests/support/demo/DemoNotices.cpp
               tests/support/demo/DemoPublish.cpp tests/support/demo/DemoRecords.cpp
               tests/support/demo/DemoServer.cpp tests/support/demo/DemoTaskDetail.cpp)
hq_unity_group(tests/support/demo/DemoClock.cpp tests/support/demo/DemoFiling.cpp tests/support/demo/DemoInbox.cpp
               tests/support/TestCertificates.cpp tests/support/TestPhotos.cpp tests/support/TestTempFolder.cpp)
hq_unity_group(tests/ui/KWBaseWebViewControllerTest.cpp tests/ui/KWChooseClassViewTest.cpp
               tests/ui/KWCommonMethodTest.cpp tests/ui/KWListTableViewControllerTest.cpp
               tests/ui/KWRelativeTimeTest.cpp tests/ui/KWRequestScopeTest.cpp
               tests/ui/KWScreenRegistryTest.cpp tests/ui/KWThirdShareViewTest.cpp
               tests/ui/KWUpDateViewControllerTest.cpp tests/ui/NSDateTimeIntervalTest.cpp
               tests/ui/PdMenuTest.cpp tests/ui/ScreenHelpersTest.cpp tests/ui/ViewHelpersTest.cpp)
hq_unity_group(ui/GVZoomScrollView.cpp ui/HUDHelper.cpp ui/KWAnswerPlayer.cpp ui/KWAppShell.cpp
               ui/KWAttachmentUpload.cpp ui/KWBaseWebViewController.cpp ui/KWCacheCleaner.cpp
               ui/KWChooseClassView.cpp ui/KWCommentOverlay.cpp ui/KWCommonMethod.cpp ui/KWCourseButton.cpp
               ui/KWDocumentsFile.cpp ui/KWFileDownload.cpp ui/KWFilesUpload.cpp ui/KWInputBar.cpp
               ui/KWListPulls.cpp)
hq_unity_group(ui/KWListTableViewController.cpp ui/KWLogDescription.cpp ui/KWMediaFiles.cpp
               ui/KWMediaPreviewController.cpp ui/KWPhotoGridView.cpp ui/KWPhotoViewer.cpp
               ui/KWRelativeTime.cpp ui/KWRequestScope.cpp ui/KWResourceEditSheet.cpp ui/KWScreenOwnHUD.cpp
               ui/KWScreenRegistry.cpp ui/KWSharedHUD.cpp ui/KWTabBarItemPictures.cpp
               ui/KWThirdShareButton.cpp ui/KWThirdShareView.cpp ui/KWUpDateViewController.cpp)
hq_unity_group(ui/KWUpdatePresenter.cpp ui/KWVideoCompression.cpp ui/NRStorageDataTool.cpp ui/NSDateTimeInterval.cpp
               ui/NoticeAuthor.cpp ui/NoticeDayListViewController.cpp ui/NoticeDaySections.cpp ui/NoticeDeletion.cpp
               ui/KWAssetGridCell.cpp ui/KWAssetsGroupCell.cpp ui/KWCameraCheck.cpp)
hq_unity_group(ui/KWWhiteSpace.cpp ui/PdMenu.cpp ui/PdMenuItem.cpp ui/PdMenuOverlay.cpp ui/PdMenuView.cpp
               ui/UIViewControllerExtend.cpp ui/UIViewExtension.cpp ui/pomavHomeCell.cpp ui/KWRecordingName.cpp
               ui/KWThumbnailCache.cpp)
hq_unity_group(tests/circle/NRTrendsCacheTest.cpp tests/circle/NRTrendsFrameTest.cpp
               tests/circle/NoticeDetailTest.cpp)
hq_unity_group(tests/platform/core/PlistXmlWriterTest.cpp tests/platform/core/RunLoopTest.cpp
               tests/platform/core/TextPartsTest.cpp tests/platform/core/LogTest.cpp
               tests/platform/core/PlistBoundsCheckTest.cpp tests/platform/core/WritableFileTest.cpp
               tests/platform/core/StoredPlistTest.cpp tests/platform/core/WithStackTest.cpp)
hq_unity_group(tests/ui/KWInputBarTest.cpp tests/ui/KWWhiteSpaceTest.cpp tests/ui/KWRecordingNameTest.cpp)
hq_unity_group(tests/me/HomePageScriptTest.cpp tests/me/KWHomePageViewControllerTest.cpp
               tests/me/KWMyViewControllerTest.cpp tests/me/MicEducationScriptTest.cpp
               tests/me/MoreScriptTest.cpp tests/me/PomavTaskClassViewControllerTest.cpp
               tests/me/SettingsScriptTest.cpp tests/me/AboutPagesTest.cpp
               tests/me/JTEducateViewControllerTest.cpp tests/me/KWCourseClassViewControllerTest.cpp
               tests/me/KWMicEducationViewControllerTest.cpp tests/me/KWMyStudentViewControllerTest.cpp
               tests/me/SettingsTest.cpp tests/me/myMessageViewControllerTest.cpp)
hq_unity_group(tests/resources/FilingScriptTest.cpp tests/resources/LibraryScriptTest.cpp
               tests/resources/FilingListsTest.cpp tests/resources/FilingTest.cpp
               tests/resources/CustomTableViewTest.cpp tests/resources/DemoFilingTest.cpp
               tests/resources/FilingFailuresTest.cpp tests/resources/FilingQueueTest.cpp
               tests/resources/LibraryFixture.cpp tests/resources/ResourcePreviewTest.cpp)
hq_unity_group(tests/app/PhotoViewerScriptTest.cpp tests/app/ScriptStepWaitTest.cpp tests/app/LoginTest.cpp
               tests/app/TabBarTest.cpp tests/app/CameraScriptTest.cpp)
hq_unity_group(resources/HitView.cpp resources/LoadMoreCell.cpp)
hq_unity_group(services/KWWholeFileUpload.cpp services/Singleton.cpp services/KWAnswerHandIn.cpp)
