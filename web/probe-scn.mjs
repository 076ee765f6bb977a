import puppeteer from 'puppeteer-core';
import fs from 'fs';
const scn = JSON.parse(fs.readFileSync(process.argv[2]));
const b = await puppeteer.launch({executablePath:'/usr/bin/chromium',headless:'new',args:['--no-sandbox','--use-gl=swiftshader','--enable-unsafe-swiftshader']});
const p = await b.newPage();
p.on('console', m=>{ if(/navigation|error/i.test(m.text())) console.log('console:', m.text());});
await p.goto('http://127.0.0.1:8731/?verbose=1');
for(let k=0;k<100;k++){ if(await p.evaluate(()=>window.gameTiming.firstFrame)) break; await new Promise(r=>setTimeout(r,100)); }
const step = (s)=>p.evaluate((t)=>Module.ccall('game_step','string',['string'],[t]), JSON.stringify(s));
if (scn.prefs) console.log(await step({prefs: scn.prefs}));
console.log(await step({load: scn.scene}));
let pass=0, fail=0;
for (const s of scn.steps) { const r = await step(s); if (r) process.stdout.write(r); pass += (r.match(/^ok/mg)||[]).length; fail += (r.match(/^FAIL|^error/mg)||[]).length; }
console.log(`${pass} passed, ${fail} failed`);
await b.close();
