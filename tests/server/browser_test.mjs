// Drives headless Chromium through the class space as a teacher and a
// student would: make a class, join it with its code, see a published work
// in the gallery, open it, comment as the teacher, read the comment as the
// student. A title that is HTML must show as text.
import { chromium } from 'playwright-core';
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';

const base = process.env.BASE;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM,
  args: ['--no-sandbox'],
  headless: true,
});

async function logIn(page, name, password) {
  await page.goto(`${base}/login`);
  await page.fill('#name', name);
  await page.fill('#password', password);
  await Promise.all([page.waitForURL(/space\.html/), page.click('main button[type=submit]')]);
}

// The program's side: log in, then upload to the address the login gives.
async function publish(name, password, titleBytes) {
  const login = await fetch(`${base}/space1/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: `user=${encodeURIComponent(name)}&passwd=${encodeURIComponent(password)}`,
  });
  const address = (await login.text()).trim();
  assert.match(address, /\/space1\/upload\/[0-9a-f]{64}$/);
  const form = new FormData();
  form.append('image', new Blob([readFileSync(process.env.PREVIEW)]), 'dave.jpg');
  form.append('data', new Blob([readFileSync(process.env.WORK)]), 'dave.vnlf');
  form.append('title', new Blob([titleBytes]));
  form.append('summary', '');
  form.append('cat', '0');
  const upload = await fetch(address, { method: 'POST', body: form });
  assert.equal(upload.status, 200, await upload.text());
}

let alerted = false;
try {
  const teacher = await (await browser.newContext()).newPage();
  const student = await (await browser.newContext()).newPage();
  for (const page of [teacher, student]) page.on('dialog', async (dialog) => {
    alerted = true;
    await dialog.dismiss();
  });

  // The teacher makes a class and reads its join code.
  await logIn(teacher, 'teacher', 'teacherpw');
  await teacher.goto(`${base}/teacher`);
  await teacher.fill('#class-name', '三年级二班');
  await teacher.click('text=创建班级');
  const code = (await teacher.textContent('.join-code')).trim();
  assert.match(code, /^[0-9A-Z]{8}$/);

  // The student registers with it on a phone-sized screen.
  await student.setViewportSize({ width: 390, height: 844 });
  await student.goto(`${base}/register.html`);
  await student.fill('#code', code);
  await student.fill('#name', '小明');
  await student.fill('#password', 'xiaoming1');
  await student.fill('#password2', 'xiaoming1');
  await Promise.all([student.waitForURL(/\/class\/\d+$/), student.click('main button[type=submit]')]);

  // The program publishes two works: one with a Chinese title in GBK, one
  // whose title is a script.
  await publish('小明', 'xiaoming1', new Uint8Array([0xd6, 0xd0, 0xce, 0xc4]));
  await publish('小明', 'xiaoming1', new TextEncoder().encode('<script>alert(1)</script>'));

  await student.reload();
  const captions = await student.locator('.gallery .caption').allTextContents();
  assert.equal(captions.length, 2);
  assert.ok(captions[0].startsWith('<script>alert(1)</script>'), captions[0]);
  assert.ok(captions[1].startsWith('中文'), captions[1]);
  const thumbnailsLoaded = await student.$$eval('.gallery img', (images) =>
    images.every((image) => image.complete && image.naturalWidth > 0));
  assert.ok(thumbnailsLoaded, 'thumbnails load');
  if (process.env.SCREENSHOT) await student.screenshot({ path: process.env.SCREENSHOT, fullPage: true });

  // Open the work: picture, the title as text, the download link.
  await student.click('.gallery li:first-child a');
  await student.waitForURL(/\/work\/\d+$/);
  const workUrl = student.url();
  assert.equal(await student.textContent('#title'), '<script>alert(1)</script>');
  assert.ok(await student.$eval('img.picture', (image) => image.naturalWidth > 0));
  assert.equal(await student.locator('a[download]').count(), 1);

  // The teacher (still logged in) comments; the student sees it on the
  // work's page.
  await teacher.goto(workUrl);
  await teacher.fill('#text', '笔画有力，继续加油！');
  await Promise.all([teacher.waitForURL(workUrl), teacher.click('text=保存点评')]);
  await student.reload();
  assert.equal((await student.textContent('#comment')).trim(), '笔画有力，继续加油！');
  if (process.env.SCREENSHOT)
    await student.screenshot({ path: process.env.SCREENSHOT.replace('.png', '-work.png'), fullPage: true });

  assert.equal(alerted, false, 'a title ran as script');
  console.log('browser test: 1 passed, 0 failed');
} finally {
  await browser.close();
}
