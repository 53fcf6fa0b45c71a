// The example app: a few screens in a stack, then a modal and an overlay, then bottom tabs
// of two stacks, driven through the navigation module once the app has launched. After
// each command the app shell prints the command, its result and the controller tree of
// each window shown; the events the navigation library sends are printed as they arrive.
'use strict';

console.log('Demo bundle loaded');

const navigation = NativeModules.CVXTurboModule;
const shell = NativeModules.AppShell;
const events = new NativeEventEmitter(NativeModules.CVXTurboEventEmitter);
const push = NativeModules.RNBridgeModule;
const pushEvents = new NativeEventEmitter(NativeModules.RNEventEmitter);

// ---- Components ------------------------------------------------------------------------

function screen(title, lines) {
  return function (props) {
    return {
      type: 'view',
      props: { testID: props.componentId, style: { padding: 16 } },
      children: [
        { type: 'text', props: { text: title, style: { fontSize: 24 } } },
      ].concat(lines.map(function (line) { return { type: 'text', props: { text: line } }; })),
    };
  };
}

AppRegistry.registerComponent('demo.Home', () => screen('Home', ['Welcome to the demo.']));
AppRegistry.registerComponent('demo.Details', () => screen('Details', ['A screen with a title component', 'and script buttons.']));
AppRegistry.registerComponent('demo.Settings', () => screen('Settings', ['Notifications: on']));
AppRegistry.registerComponent('demo.Welcome', () => screen('Welcome back', ['A new stack root.']));
AppRegistry.registerComponent('demo.Compose', () => screen('New message', ['A modal over the root.']));
AppRegistry.registerComponent('demo.Recipients', () => screen('Recipients', ['Pushed inside the modal.']));
// An overlay: a banner at the top; the rest of the screen lets touches through.
AppRegistry.registerComponent('demo.Banner', () => (props) => ({
  type: 'view',
  props: { pointerEvents: 'box-none' },
  children: [{
    type: 'view',
    props: { testID: 'banner', style: { height: 44, padding: 12 } },
    children: [{ type: 'text', props: { text: 'Message sent' } }],
  }],
}));
// The photos of the library, made small (the stand-in user's photos: see Info.plist).
let demoPhotos = [];
AppRegistry.registerComponent('demo.Photos', () => (props) => ({
  type: 'view',
  props: { testID: props.componentId, style: { padding: 16 } },
  children: demoPhotos.map(function (photo) {
    return { type: 'image', props: { testID: photo.name, source: { uri: 'file://' + photo.uri },
                                     style: { width: photo.width, height: photo.height } } };
  }),
}));
// Bar components: the title of the details screen and its save button.
AppRegistry.registerComponent('demo.Title', () => (props) => ({
  type: 'view',
  props: { style: { width: 160, height: 32 } },
  children: [{ type: 'text', props: { text: 'Details', style: { fontSize: 17 } } }],
}));
AppRegistry.registerComponent('demo.SaveButton', () => (props) => ({
  type: 'button',
  props: { text: 'Save', style: { width: 44, height: 32 } },
}));

// ---- Navigation ------------------------------------------------------------------------

let nextCommand = 1;
function commandId(name) { return name + nextCommand++; }

function component(id, name, options) {
  return { type: 'Component', id: id, data: { name: name, options: options || {} }, children: [] };
}

const detailsOptions = {
  topBar: {
    title: { component: { name: 'demo.Title', componentId: 'DetailsTitle', alignment: 'center' } },
    rightButtons: [
      { id: 'save', component: { name: 'demo.SaveButton', componentId: 'SaveButton' } },
      { id: 'share', text: 'Share' },
    ],
  },
};

// A step prints its header, then the events its command causes as they arrive, then its
// result (or why it was rejected) and the windows' controller trees.
async function step(name, run) {
  shell.begin(name);
  try {
    const result = await run();
    shell.report(name, result === undefined ? null : result);
  } catch (error) {
    shell.report(name, { rejected: { code: error.code, message: error.message } });
  }
}

async function main() {
  shell.report('launched (splash screen)', null);
  navigation.setDefaultOptions({ topBar: { backButton: { title: 'Back' } } });

  await step('setRoot', () => navigation.setRoot(commandId('setRoot'), {
    root: {
      type: 'Stack', id: 'MainStack', data: { options: {} },
      children: [component('Home', 'demo.Home', { topBar: { title: { text: 'Home' } } })],
    },
  }));

  await step('push Details', () => navigation.push(commandId('push'), 'Home',
    component('Details', 'demo.Details', detailsOptions)));

  await step('mergeOptions Details', () => navigation.mergeOptions('Details', {
    topBar: { rightButtons: [
      { id: 'save', component: { name: 'demo.SaveButton', componentId: 'SaveButton' } },
      { id: 'edit', text: 'Edit' },
    ] },
  }));

  await step('push Settings', () => navigation.push(commandId('push'), 'Details',
    component('Settings', 'demo.Settings', { topBar: { title: { text: 'Settings' } } })));

  await step('pop Settings', () => navigation.pop(commandId('pop'), 'Settings', {}));

  await step('pop NoSuchScreen', () => navigation.pop(commandId('pop'), 'NoSuchScreen', {}));

  await step('push Settings again', () => navigation.push(commandId('push'), 'Details',
    component('Settings2', 'demo.Settings', { topBar: { title: { text: 'Settings' } } })));

  await step('popToRoot', () => navigation.popToRoot(commandId('popToRoot'), 'Settings2', {}));

  await step('setStackRoot Welcome', () => navigation.setStackRoot(commandId('setStackRoot'), 'Home', [
    component('Welcome', 'demo.Welcome', { topBar: { title: { text: 'Welcome' } } }),
  ]));

  await step('showModal Compose', () => navigation.showModal(commandId('showModal'), {
    type: 'Stack', id: 'ComposeStack', data: { options: {} },
    children: [component('Compose', 'demo.Compose', {
      topBar: { title: { text: 'New message' } },
      modalPresentationStyle: 'pageSheet',
    })],
  }));

  await step('push Recipients in the modal', () => navigation.push(commandId('push'), 'Compose',
    component('Recipients', 'demo.Recipients', { topBar: { title: { text: 'Recipients' } } })));

  await step('dismissModal Compose', () => navigation.dismissModal(commandId('dismissModal'), 'Recipients', {}));

  await step('dismissModal Compose again', () => navigation.dismissModal(commandId('dismissModal'), 'Compose', {}));

  await step('showOverlay Banner', () => navigation.showOverlay(commandId('showOverlay'),
    component('Banner', 'demo.Banner', {
      overlay: { interceptTouchOutside: false },
      layout: { componentBackgroundColor: 'transparent' },
    })));

  await step('dismissOverlay Banner', () => navigation.dismissOverlay(commandId('dismissOverlay'), 'Banner'));

  await tabsDemo();
  await sideMenuDemo();
  await pushDemo();
  await animationDemo();
  await photosDemo();
  // Module bundles: the app package ships one besides this main bundle; the native side
  // chose its copy (packaged, downloaded or developer) and evaluated it after this one.
  await step('module bundles', () => globalThis.moduleBundles || []);
}

// ---- Bottom tabs -----------------------------------------------------------------------

function stack(id, children) {
  return { type: 'Stack', id: id, data: { options: {} }, children: children };
}

async function tabsDemo() {
  await step('setRoot bottom tabs', () => navigation.setRoot(commandId('setRoot'), {
    root: {
      type: 'BottomTabs', id: 'MainTabs', data: { options: {} },
      children: [
        stack('HomeTab', [component('Feed', 'demo.Home', {
          topBar: { title: { text: 'Feed' } }, bottomTab: { text: 'Feed', testID: 'tab-feed' },
        })]),
        stack('SettingsTab', [component('Preferences', 'demo.Settings', {
          topBar: { title: { text: 'Preferences' } }, bottomTab: { text: 'Settings' },
        })]),
      ],
    },
  }));

  await step('mergeOptions select the Settings tab', () => navigation.mergeOptions('MainTabs', {
    bottomTabs: { currentTabId: 'SettingsTab' },
  }));

  await step('push inside the Settings tab', () => navigation.push(commandId('push'), 'Preferences',
    component('Account', 'demo.Details', { topBar: { title: { text: 'Account' } } })));

  await step('mergeOptions badge on Feed', () => navigation.mergeOptions('Feed', { bottomTab: { badge: '2' } }));

  await step('mergeOptions back to the Feed tab', () => navigation.mergeOptions('MainTabs', {
    bottomTabs: { currentTabIndex: 0 },
  }));

  await step('mergeOptions select tab 5', () => navigation.mergeOptions('MainTabs', {
    bottomTabs: { currentTabIndex: 5 },
  }));
}

// A side menu: a left menu beside a centre stack, opened and closed by merges. The drawer
// slides for a third of a second; the next step waits for it.
function afterDrawer() { return new Promise(function (resolve) { setTimeout(resolve, 500); }); }

async function sideMenuDemo() {
  await step('setRoot side menu', () => navigation.setRoot(commandId('setRoot'), {
    root: {
      type: 'SideMenuRoot', id: 'Menu', data: { options: {} },
      children: [
        { type: 'SideMenuCenter', id: 'MenuCenter', data: {}, children: [
          stack('CenterStack', [component('Inbox', 'demo.Home', { topBar: { title: { text: 'Inbox' } } })]),
        ] },
        { type: 'SideMenuLeft', id: 'MenuLeft', data: {}, children: [
          component('Drawer', 'demo.Settings', {}),
        ] },
      ],
    },
  }));

  await step('mergeOptions open the left menu', () => navigation.mergeOptions('Inbox', {
    sideMenu: { left: { visible: true } },
  }).then(afterDrawer));

  await step('mergeOptions close the left menu', () => navigation.mergeOptions('Inbox', {
    sideMenu: { left: { visible: false } },
  }).then(afterDrawer));
}

// ---- Custom transitions ----------------------------------------------------------------

async function animationDemo() {
  // A modal that fades and slides in over 0.3 s and fades out over 0.3 s, played frame by
  // frame by the animation engine instead of the platform's sheet transition.
  await step('showModal Receipt with a custom animation', () => navigation.showModal(commandId('showModal'),
    component('Receipt', 'demo.Compose', {
      modalPresentationStyle: 'fullScreen',
      animations: {
        showModal: { enter: { alpha: { from: 0, to: 1, duration: 300 },
                              translationY: { from: 200, to: 0, duration: 300, interpolation: { type: 'decelerate' } } } },
        dismissModal: { exit: { alpha: { from: 1, to: 0, duration: 300 } } },
      },
    })));
  await step('dismissModal Receipt with a custom animation', () =>
    navigation.dismissModal(commandId('dismissModal'), 'Receipt', {}));
}

// ---- Photos ---------------------------------------------------------------------------

async function photosDemo() {
  // The stand-in user of this package allowed the photo library, which holds the
  // package's photos (Info.plist, CVXStandInUser): list them, make small copies (of the
  // JPEG and the HEIC photos alike) and show them in a modal.
  const media = NativeModules.RNMediaManagerV2;
  let items = [];
  await step('getPhotos', async () => {
    const page = await media.getPhotos({ count: 10, albumId: '__ALBUM_ALL_ID__', mediaType: 'photos' });
    items = page.items;
    return items.map(function (item) { return item.name + ' ' + item.width + 'x' + item.height; }).sort();
  });
  await step('compressPhoto each to 120 pixels', async () => {
    demoPhotos = [];
    for (const item of items)
      demoPhotos.push(await media.compressPhoto(Object.assign({}, item, { quality: { resolution: 120 } })));
    return demoPhotos.map(function (photo) { return photo.name + ' ' + photo.width + 'x' + photo.height; }).sort();
  });
  await step('showModal Photos', () => navigation.showModal(commandId('showModal'), {
    type: 'Stack', id: 'PhotosStack', data: { options: {} },
    children: [component('Photos', 'demo.Photos', { topBar: { title: { text: 'Photos' } } })],
  }));
  await step('dismissModal Photos', () => navigation.dismissModal(commandId('dismissModal'), 'Photos', {}));
  for (const photo of demoPhotos) await media.compressedRemove({ uri: photo.uri });
}

// ---- Push notifications ----------------------------------------------------------------

async function pushDemo() {
  // Push notifications: ask for permission (which registers for remote notifications),
  // then post a notification that the system delivers at once, while the app is in the
  // foreground, and show it.
  await step('requestPermissions', () => {
    const registered = nextPushEvent('remoteNotificationsRegistered');
    push.requestPermissions({});
    return registered.then(() => push.checkPermissions());
  });
  await step('postLocalNotification 1', () => {
    const received = nextPushEvent('notificationReceived');
    push.postLocalNotification({ title: 'Hello', body: 'A test notification', kind: 'demo' }, 1);
    return received.then((notification) => {
      push.finishPresentingNotification(notification.identifier, { alert: true, sound: true });
      return { shown: notification.identifier, title: notification.title };
    });
  });

  await step('device data and a dark interface style', async () => {
    const device = NativeModules.RNDeviceData;
    await NativeModules.InterfaceStyle.overrideStyle('dark');
    const answer = {
      deviceLocale: device.deviceLocale, usesMetricSystem: device.usesMetricSystem,
      firstWeekDay: device.firstWeekDay, style: await NativeModules.InterfaceStyle.getOverrideStyle(),
      colorScheme: NativeModules.Appearance.getColorScheme(),
    };
    // The style is kept across runs: the next run starts from the system's again.
    await NativeModules.InterfaceStyle.overrideStyle(null);
    return answer;
  });
}

function nextPushEvent(name) {
  return new Promise(function (resolve) {
    const subscription = pushEvents.addListener(name, function (body) { subscription.remove(); resolve(body); });
  });
}

function describe(body) {
  if (!body) return '';
  const copy = Object.assign({}, body);
  delete copy.completionTime;  // changes with every run
  delete copy.date;
  return ' ' + JSON.stringify(copy);
}

['CVX.CommandCompleted', 'CVX.ComponentWillAppear', 'CVX.ComponentDidAppear', 'CVX.ComponentDidDisappear',
 'CVX.ScreenPopped', 'CVX.NavigationButtonPressed', 'CVX.ModalDismissed', 'CVX.BottomTabPressed',
 'CVX.BottomTabSelected'].forEach(function (name) {
  events.addListener(name, function (body) { shell.print('  event ' + name + describe(body)); });
});

['remoteNotificationsRegistered', 'remoteNotificationsRegistrationDenied', 'remoteNotificationsRegistrationFailed',
 'pushKitRegistered', 'notificationReceived', 'notificationReceivedBackground', 'notificationOpened',
 'pushKitNotificationReceived', 'appNotificationSettingsLinked'].forEach(function (name) {
  pushEvents.addListener(name, function (body) { shell.print('  push event ' + name + describe(body)); });
});

let launched = false;
events.addListener('CVX.AppLaunched', function () {
  shell.print('  event CVX.AppLaunched');
  if (launched) return;
  launched = true;
  main().then(
    function () { shell.print('\nDone.'); shell.finish(0); },
    function (error) { shell.print('The demo failed: ' + (error && error.stack || error)); shell.finish(1); });
});
