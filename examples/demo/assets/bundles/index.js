// The demo app's main bundle. It talks to the native side through the runtime: a log line,
// a native module's promise, and a component the app can show.
console.log('Demo bundle loaded');

const { DemoInfo } = NativeModules;
DemoInfo.appInfo().then(
  (info) => console.log('Native module DemoInfo answered: ' + info.name + ' (' + info.bundleIdentifier + ')'),
  (error) => console.error('DemoInfo.appInfo failed: ' + error.message),
);

AppRegistry.registerComponent('Home', () => (props) => ({
  type: 'view',
  props: { nativeID: 'home', style: { backgroundColor: '#FFFFFF', padding: 16 } },
  children: [{ type: 'text', props: { nativeID: 'greeting', text: 'Hello from the demo bundle' } }],
}));
