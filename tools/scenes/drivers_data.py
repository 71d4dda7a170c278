"""The hired drivers: one entry per driver index, in the order of the text assets.

Each driver has its name, line (ment) and story in the seven languages, a
price, the defence step from which it is free, its money bonus (the result
tally pays the same amount by driver index) and its stat buffs (scene data of
the "Avatar" scene). The buff description of the text assets is made from the
buffs. Used by tools/make_drivers.py (text assets, portraits) and by the
Avatar scene module.

No text holds an ASCII comma or a double quote: the assets are comma-separated
and the loader keeps quote characters as part of the text.
"""

LANGS = ("en", "ko", "ja", "ru", "zh", "de", "fr")

# The result tally's driver bonus, by driver index (money units).
BONUS = [0, 5, 10, 20, 40, 60, 80] + [90 + 10 * k for k in range(21)]

STATS = ("speed", "boost", "engine", "brake", "steering")  # the order of the buff fields
STAT_NAMES = {
    "en": ("Speed", "Booster", "Engine", "Brake", "Steering"),
    "ko": ("속도", "부스터", "엔진", "브레이크", "핸들링"),
    "ja": ("スピード", "ブースター", "エンジン", "ブレーキ", "ハンドリング"),
    "ru": ("Скорость", "Ускоритель", "Двигатель", "Тормоз", "Руль"),
    "zh": ("速度", "加速器", "引擎", "刹车", "操控"),
    "de": ("Tempo", "Booster", "Motor", "Bremse", "Lenkung"),
    "fr": ("Vitesse", "Turbo", "Moteur", "Freins", "Direction"),
}
NO_BUFF = {"en": "No stat bonus", "ko": "능력치 보너스 없음", "ja": "能力ボーナスなし", "ru": "Без бонусов",
           "zh": "无属性加成", "de": "Kein Wertebonus", "fr": "Aucun bonus"}

# Largest buff per stat, in the car's stat units (top speed, boost speed, acceleration,
# braking, turn rate): small next to the tuning steps.
MAX_BUFF = {"speed": 3, "boost": 5, "engine": 3, "brake": 2, "steering": 10}

# (focus stat, name, ment, story), each text in LANGS order.
DRIVERS = [
    (None,
     ("Sam Carter", "샘 카터", "サム・カーター", "Сэм Картер", "萨姆·卡特", "Sam Carter", "Sam Carter"),
     ("First day on the job!", "출근 첫날이에요!", "今日が初出勤です！", "Мой первый рабочий день!", "今天是我上班第一天！",
      "Mein erster Arbeitstag!", "Mon premier jour de travail !"),
     ("A new courier who still learns the city streets.", "아직 도시의 길을 배우는 중인 신입 배달원.",
      "まだ街の道を覚えている最中の新人配達員。", "Новый курьер. Он ещё изучает улицы города.", "还在熟悉城市街道的新快递员。",
      "Ein neuer Kurier. Er lernt noch die Straßen der Stadt.", "Un nouveau coursier qui apprend encore les rues.")),
    ("speed",
     ("Mina Park", "박미나", "パク・ミナ", "Мина Пак", "朴美娜", "Mina Park", "Mina Park"),
     ("Night roads are the fastest.", "밤길이 제일 빨라요.", "夜の道がいちばん速い。", "Ночью дороги быстрее всего.", "夜路最快。",
      "Nachts sind die Straßen am schnellsten.", "La nuit les routes sont plus rapides."),
     ("She works the night shift and never misses a deadline.", "야간 근무를 하며 마감을 한 번도 놓친 적이 없다.",
      "夜勤を続けて締め切りを一度も逃したことがない。", "Работает в ночную смену и ни разу не опоздала.", "她上夜班，从未错过一次送达时间。",
      "Sie fährt die Nachtschicht und war nie zu spät.", "Elle travaille de nuit et n'a jamais raté une livraison.")),
    ("steering",
     ("Leo Grant", "레오 그랜트", "レオ・グラント", "Лео Грант", "利奥·格兰特", "Leo Grant", "Léo Grant"),
     ("Every corner has a best line.", "모든 코너에는 최적의 라인이 있지.", "どのカーブにも最良のラインがある。",
      "У каждого поворота своя лучшая траектория.", "每个弯道都有最佳路线。", "Jede Kurve hat ihre Ideallinie.",
      "Chaque virage a sa trajectoire idéale."),
     ("A retired taxi driver who knows every alley by heart.", "골목길을 전부 외우고 있는 은퇴한 택시 기사.",
      "路地をすべて覚えている引退したタクシー運転手。", "Бывший таксист. Знает каждый переулок наизусть.", "退休的出租车司机，熟记每一条小巷。",
      "Ein Taxifahrer im Ruhestand. Er kennt jede Gasse auswendig.", "Un chauffeur de taxi retraité qui connaît chaque ruelle.")),
    ("boost",
     ("Yuki Tanaka", "다나카 유키", "田中ユキ", "Юки Танака", "田中由纪", "Yuki Tanaka", "Yuki Tanaka"),
     ("Hold on tight!", "꽉 잡으세요!", "しっかりつかまって！", "Держитесь крепче!", "抓紧了！", "Gut festhalten!", "Accrochez-vous !"),
     ("A rally fan who saves her boost for the last straight.", "마지막 직선 구간을 위해 부스터를 아끼는 랠리 팬.",
      "最後の直線のためにブーストを温存するラリー好き。", "Фанат ралли. Бережёт ускорение для последней прямой.", "拉力赛迷，总把加速留到最后的直道。",
      "Ein Rallye-Fan. Sie spart den Booster für die letzte Gerade.", "Fan de rallye qui garde son turbo pour la dernière ligne droite.")),
    ("engine",
     ("Olga Petrova", "올가 페트로바", "オルガ・ペトロワ", "Ольга Петрова", "奥尔加·彼得罗娃", "Olga Petrova", "Olga Petrova"),
     ("Listen to the engine. It talks.", "엔진 소리를 들어 봐. 말을 하거든.", "エンジンの声を聞いて。話しているから。",
      "Слушай мотор. Он говорит.", "听听引擎的声音，它会说话。", "Hör auf den Motor. Er spricht.", "Écoute le moteur. Il parle."),
     ("A truck mechanic who tunes every engine she drives.", "운전하는 엔진마다 직접 손보는 트럭 정비사.",
      "運転するエンジンはすべて自分で整備するトラック整備士。", "Механик грузовиков. Настраивает каждый мотор сама.", "卡车修理工，开的每台引擎都亲手调校。",
      "Eine Lkw-Mechanikerin. Sie stimmt jeden Motor selbst ab.", "Mécanicienne de camions qui règle chaque moteur elle-même.")),
    ("brake",
     ("Diego Ruiz", "디에고 루이스", "ディエゴ・ルイス", "Диего Руис", "迭戈·鲁伊斯", "Diego Ruiz", "Diego Ruiz"),
     ("Hot and on time!", "뜨겁게 제시간에!", "熱々で時間どおり！", "Горячо и вовремя!", "热乎乎准时送达！", "Heiß und pünktlich!",
      "Chaud et à l'heure !"),
     ("The pizza delivery champion of three summers running.", "세 번의 여름 연속 피자 배달 챔피언.",
      "三年連続の夏のピザ配達チャンピオン。", "Чемпион по доставке пиццы три лета подряд.", "连续三个夏天的披萨外送冠军。",
      "Drei Sommer in Folge Meister im Pizzaliefern.", "Champion de livraison de pizzas trois étés de suite.")),
    ("steering",
     ("Hana Kim", "김하나", "キム・ハナ", "Хана Ким", "金花娜", "Hana Kim", "Hana Kim"),
     ("Sideways is the right way.", "옆으로 가는 게 정답이야.", "横向きこそ正解。", "Боком — значит правильно.", "横着走才是正道。",
      "Quer ist der richtige Weg.", "De travers c'est la bonne voie."),
     ("The drift queen of the harbour parking lots.", "항구 주차장의 드리프트 여왕.", "港の駐車場のドリフトクイーン。",
      "Королева дрифта на портовых парковках.", "港口停车场的漂移女王。", "Die Drift-Königin der Hafenparkplätze.",
      "La reine du drift des parkings du port.")),
    ("speed",
     ("Max Weber", "막스 베버", "マックス・ヴェーバー", "Макс Вебер", "马克斯·韦伯", "Max Weber", "Max Weber"),
     ("Clear the road please.", "길 좀 비켜 주세요.", "道を空けてください。", "Освободите дорогу пожалуйста.", "请让一让。",
      "Bitte Platz machen.", "Dégagez la route s'il vous plaît."),
     ("A former police driver who still hears the sirens.", "아직도 사이렌 소리가 들린다는 전직 경찰 운전사.",
      "今もサイレンが聞こえるという元警察ドライバー。", "Бывший полицейский водитель. Он всё ещё слышит сирены.", "前警车司机，耳边仍回响着警笛声。",
      "Ein ehemaliger Polizeifahrer. Er hört noch immer die Sirenen.", "Ancien pilote de police qui entend encore les sirènes.")),
    ("brake",
     ("Chloé Martin", "클로에 마르탱", "クロエ・マルタン", "Хлоя Мартен", "克洛伊·马丁", "Chloé Martin", "Chloé Martin"),
     ("I drew half of these roads.", "이 도로의 절반은 내가 설계했어요.", "この道の半分は私が描いたの。", "Половину этих дорог нарисовала я.",
      "这些路一半是我设计的。", "Die Hälfte dieser Straßen habe ich gezeichnet.", "J'ai dessiné la moitié de ces routes."),
     ("A city planner who knows where every light turns red.", "신호등이 언제 빨간불로 바뀌는지 아는 도시 설계자.",
      "どの信号がいつ赤になるか知っている都市計画家。", "Градостроитель. Знает когда загорится каждый красный.", "城市规划师，知道每个红绿灯何时变红。",
      "Eine Stadtplanerin. Sie weiß wann jede Ampel rot wird.", "Urbaniste qui sait quand chaque feu passe au rouge.")),
    ("engine",
     ("Ivan Sokolov", "이반 소콜로프", "イワン・ソコロフ", "Иван Соколов", "伊万·索科洛夫", "Ivan Sokolov", "Ivan Sokolov"),
     ("Snow is just white asphalt.", "눈은 그냥 하얀 아스팔트야.", "雪なんて白いアスファルトさ。", "Снег — это просто белый асфальт.",
      "雪只是白色的柏油路。", "Schnee ist nur weißer Asphalt.", "La neige c'est juste de l'asphalte blanc."),
     ("He drove winter roads in the north for ten years.", "북쪽의 겨울 도로를 10년 동안 달렸다.",
      "北国の冬道を十年走り続けた。", "Десять лет водил машины по зимним дорогам севера.", "他在北方的冬季道路上开了十年车。",
      "Er fuhr zehn Jahre lang auf Winterstraßen im Norden.", "Il a roulé dix ans sur les routes d'hiver du nord.")),
    ("boost",
     ("Li Wei", "리웨이", "リー・ウェイ", "Ли Вэй", "李伟", "Li Wei", "Li Wei"),
     ("Small engine. Big heart.", "작은 엔진 큰 심장.", "小さなエンジンに大きな心。", "Маленький мотор. Большое сердце.", "小引擎，大心脏。",
      "Kleiner Motor. Großes Herz.", "Petit moteur. Grand cœur."),
     ("A scooter courier who squeezes through any traffic jam.", "어떤 교통 체증도 빠져나가는 스쿠터 배달원.",
      "どんな渋滞もすり抜けるスクーター配達員。", "Курьер на скутере. Проскочит через любую пробку.", "能穿过任何堵车的摩托车快递员。",
      "Ein Rollerkurier. Er schlüpft durch jeden Stau.", "Coursier en scooter qui se faufile dans tous les bouchons.")),
    ("speed",
     ("Amara Okafor", "아마라 오카포", "アマラ・オカフォー", "Амара Окафор", "阿玛拉·奥卡福", "Amara Okafor", "Amara Okafor"),
     ("Every second counts.", "1초가 중요해요.", "一秒一秒が大事。", "Каждая секунда на счету.", "分秒必争。",
      "Jede Sekunde zählt.", "Chaque seconde compte."),
     ("A former ambulance driver who stays calm at any speed.", "어떤 속도에서도 침착한 전직 구급차 운전사.",
      "どんな速度でも落ち着いている元救急車ドライバー。", "Бывший водитель скорой. Спокойна на любой скорости.", "前救护车司机，再快也能保持冷静。",
      "Eine frühere Rettungsfahrerin. Sie bleibt bei jedem Tempo ruhig.", "Ancienne ambulancière qui reste calme à toute vitesse.")),
    ("brake",
     ("Tom Becker", "톰 베커", "トム・ベッカー", "Том Беккер", "汤姆·贝克尔", "Tom Becker", "Tom Becker"),
     ("Smooth stops. Happy passengers.", "부드럽게 멈추면 승객이 웃지.", "なめらかに止まれば乗客も笑顔。",
      "Плавная остановка — довольные пассажиры.", "停得稳，乘客才开心。", "Sanft bremsen. Zufriedene Fahrgäste.",
      "Arrêts en douceur. Passagers heureux."),
     ("He drove the city bus for twenty years without a scratch.", "20년 동안 시내버스를 무사고로 몰았다.",
      "二十年間無事故で市バスを運転した。", "Двадцать лет водил городской автобус без единой царапины.", "他开了二十年公交车，从未刮蹭过。",
      "Er fuhr zwanzig Jahre lang den Stadtbus ohne Kratzer.", "Il a conduit le bus de la ville vingt ans sans une rayure.")),
    ("steering",
     ("Sofia Rossi", "소피아 로시", "ソフィア・ロッシ", "София Росси", "索菲亚·罗西", "Sofia Rossi", "Sofia Rossi"),
     ("Look where you want to go.", "가고 싶은 곳을 봐요.", "行きたい方向を見て。", "Смотри туда куда едешь.", "看着你想去的方向。",
      "Schau dahin wo du hinwillst.", "Regarde là où tu veux aller."),
     ("She teaches at a racing school on weekends.", "주말마다 레이싱 스쿨에서 강의한다.", "週末はレーシングスクールで教えている。",
      "По выходным преподаёт в гоночной школе.", "她周末在赛车学校教课。", "Am Wochenende unterrichtet sie an einer Rennschule.",
      "Le week-end elle enseigne dans une école de pilotage.")),
    ("boost",
     ("Kenji Mori", "모리 겐지", "森健二", "Кэндзи Мори", "森健二", "Kenji Mori", "Kenji Mori"),
     ("Ramps are my favourite road sign.", "점프대가 제일 좋아하는 표지판이야.", "ジャンプ台はお気に入りの標識さ。",
      "Трамплин — мой любимый дорожный знак.", "跳台是我最爱的路标。", "Rampen sind mein liebstes Verkehrsschild.",
      "Les tremplins sont mon panneau préféré."),
     ("A stunt driver who jumped a bus in his first film.", "첫 영화에서 버스를 뛰어넘은 스턴트 드라이버.",
      "初めての映画でバスを飛び越えたスタントドライバー。", "Каскадёр. В первом фильме перепрыгнул автобус.", "特技车手，第一部电影就飞越了公交车。",
      "Ein Stuntfahrer. In seinem ersten Film sprang er über einen Bus.", "Cascadeur qui a sauté un bus dans son premier film.")),
    ("engine",
     ("Nadia Haddad", "나디아 하다드", "ナディア・ハッダード", "Надия Хаддад", "娜迪亚·哈达德", "Nadia Haddad", "Nadia Haddad"),
     ("Sand or stone. Keep going.", "모래든 돌이든 계속 간다.", "砂でも石でも走り続ける。", "Песок или камни — вперёд.", "沙地石路，一往无前。",
      "Sand oder Stein. Weiterfahren.", "Sable ou pierre. On continue."),
     ("She finished a desert rally with a broken gearbox.", "기어박스가 고장 난 채로 사막 랠리를 완주했다.",
      "壊れたギアボックスで砂漠ラリーを完走した。", "Закончила пустынное ралли со сломанной коробкой передач.", "她开着坏掉的变速箱跑完了沙漠拉力赛。",
      "Sie beendete eine Wüstenrallye mit kaputtem Getriebe.", "Elle a fini un rallye du désert avec une boîte cassée.")),
    ("steering",
     ("Oscar Lind", "오스카 린드", "オスカー・リンド", "Оскар Линд", "奥斯卡·林德", "Oscar Lind", "Oscar Lind"),
     ("Ice teaches you patience.", "얼음은 인내를 가르쳐 주지.", "氷は忍耐を教えてくれる。", "Лёд учит терпению.", "冰面教会你耐心。",
      "Eis lehrt Geduld.", "La glace apprend la patience."),
     ("An ice track racer from a frozen lake up north.", "북쪽 얼어붙은 호수 출신의 빙판 레이서.",
      "北の凍った湖で育った氷上レーサー。", "Гонщик по льду с замёрзшего северного озера.", "来自北方冰湖的冰上赛车手。",
      "Ein Eisrennfahrer von einem gefrorenen See im Norden.", "Pilote sur glace venu d'un lac gelé du nord.")),
    ("speed",
     ("Jin Seo", "서진", "ソ・ジン", "Джин Со", "徐真", "Jin Seo", "Jin Seo"),
     ("I only race the clock now.", "이젠 시계하고만 경주해.", "今は時計とだけ競争してる。", "Теперь я гоняюсь только со временем.",
      "现在我只和时间赛跑。", "Ich fahre nur noch gegen die Uhr.", "Je ne cours plus que contre la montre."),
     ("A street racer who turned courier to stay out of trouble.", "말썽을 피하려고 배달원이 된 거리 레이서.",
      "面倒を避けるため配達員になったストリートレーサー。", "Уличный гонщик. Стал курьером чтобы не было проблем.", "为了远离麻烦而当了快递员的街头赛车手。",
      "Ein Straßenrennfahrer. Er wurde Kurier um Ärger zu meiden.", "Pilote de rue devenu coursier pour éviter les ennuis.")),
    ("brake",
     ("Emma Dubois", "엠마 뒤부아", "エマ・デュボワ", "Эмма Дюбуа", "艾玛·杜布瓦", "Emma Dubois", "Emma Dubois"),
     ("Slow in. Fast out.", "천천히 들어가서 빠르게 나와.", "ゆっくり入って速く出る。", "Медленно вошёл — быстро вышел.", "慢进快出。",
      "Langsam rein. Schnell raus.", "Lent à l'entrée. Rapide à la sortie."),
     ("A mountain road guide who never overshoots a hairpin.", "헤어핀을 한 번도 벗어난 적 없는 산길 가이드.",
      "ヘアピンを一度も外したことのない山道ガイド。", "Гид по горным дорогам. Ни разу не вылетела из серпантина.", "山路向导，从未冲出过发夹弯。",
      "Eine Bergstraßenführerin. Keine Haarnadel ist ihr je entwischt.", "Guide de montagne qui ne rate jamais une épingle.")),
    ("engine",
     ("Raj Patel", "라지 파텔", "ラジ・パテル", "Радж Патель", "拉吉·帕特尔", "Raj Patel", "Raj Patel"),
     ("Give me ten minutes and a wrench.", "10분이랑 렌치 하나만 줘.", "十分とレンチがあれば十分。", "Дайте мне десять минут и ключ.",
      "给我十分钟和一把扳手。", "Gib mir zehn Minuten und einen Schlüssel.", "Donne-moi dix minutes et une clé."),
     ("A garage genius who built his first car at fifteen.", "열다섯 살에 첫 차를 만든 정비의 천재.",
      "十五歳で初めての車を作った整備の天才。", "Гений гаража. Собрал первую машину в пятнадцать лет.", "修车天才，十五岁就造出了第一辆车。",
      "Ein Werkstattgenie. Sein erstes Auto baute er mit fünfzehn.", "Génie du garage qui a construit sa première voiture à quinze ans.")),
    ("boost",
     ("Lucia Vega", "루시아 베가", "ルシア・ベガ", "Лусия Вега", "露西亚·维加", "Lucia Vega", "Lucia Vega"),
     ("Action! Go go go!", "액션! 가자 가자!", "アクション！行け行け！", "Мотор! Вперёд!", "开拍！冲冲冲！", "Action! Los los los!",
      "Action ! Allez allez !"),
     ("She drives the car chases for the big action films.", "대형 액션 영화의 추격 장면을 대신 운전한다.",
      "大作アクション映画のカーチェイスを担当している。", "Водит машины в погонях для больших боевиков.", "她为大制作动作片驾驶追车场面。",
      "Sie fährt die Verfolgungsjagden in großen Actionfilmen.", "Elle conduit les poursuites des grands films d'action.")),
    ("speed",
     ("Arthur Hale", "아서 헤일", "アーサー・ヘイル", "Артур Хейл", "亚瑟·黑尔", "Arthur Hale", "Arthur Hale"),
     ("In my day we delivered on foot.", "우리 때는 걸어서 배달했어.", "わしの頃は歩いて配達したもんだ。", "В моё время доставляли пешком.",
      "我们那时候是走路送货的。", "Früher haben wir zu Fuß geliefert.", "De mon temps on livrait à pied."),
     ("A delivery legend whose record stood for thirty years.", "30년 동안 기록이 깨지지 않은 배달의 전설.",
      "記録が三十年破られなかった配達の伝説。", "Легенда доставки. Его рекорд держался тридцать лет.", "配送传奇，他的纪录保持了三十年。",
      "Eine Lieferlegende. Sein Rekord hielt dreißig Jahre.", "Légende de la livraison dont le record a tenu trente ans.")),
    ("steering",
     ("Mei Chen", "천메이", "チェン・メイ", "Мэй Чэнь", "陈梅", "Mei Chen", "Mei Chen"),
     ("I plan the route before I start.", "출발 전에 경로를 다 짜 둬요.", "出発前にルートは決めておくの。", "Я прокладываю маршрут заранее.",
      "出发前我就规划好路线。", "Ich plane die Route vor dem Start.", "Je prévois l'itinéraire avant de partir."),
     ("A drone engineer who maps the city from the sky.", "하늘에서 도시 지도를 그리는 드론 엔지니어.",
      "空から街の地図を作るドローン技術者。", "Инженер дронов. Составляет карту города с неба.", "无人机工程师，从空中绘制城市地图。",
      "Eine Drohnentechnikerin. Sie kartiert die Stadt von oben.", "Ingénieure de drones qui cartographie la ville du ciel.")),
    ("engine",
     ("Viktor Orlov", "빅토르 오를로프", "ヴィクトル・オルロフ", "Виктор Орлов", "维克托·奥尔洛夫", "Viktor Orlov", "Viktor Orlov"),
     ("Nothing stops this engine.", "이 엔진은 아무것도 못 막아.", "このエンジンは何にも止められない。", "Этот мотор ничто не остановит.",
      "什么都挡不住这台引擎。", "Nichts hält diesen Motor auf.", "Rien n'arrête ce moteur."),
     ("He once drove a tank across a river in the army.", "군대에서 탱크를 몰고 강을 건넌 적이 있다.",
      "軍隊で戦車に乗って川を渡ったことがある。", "В армии он переправлял танк через реку.", "他在部队时曾开着坦克渡河。",
      "Beim Militär fuhr er einmal einen Panzer durch einen Fluss.", "À l'armée il a traversé une rivière en char.")),
    ("boost",
     ("Zoé Laurent", "조에 로랑", "ゾエ・ローラン", "Зоэ Лоран", "佐伊·洛朗", "Zoé Laurent", "Zoé Laurent"),
     ("Full throttle. Always.", "언제나 풀 스로틀.", "いつだって全開。", "Всегда на полном газу.", "永远油门到底。", "Immer Vollgas.",
      "Plein gaz. Toujours."),
     ("A test driver who takes prototypes to their limits.", "시제품 차량을 한계까지 몰아붙이는 테스트 드라이버.",
      "試作車を限界まで走らせるテストドライバー。", "Испытатель. Доводит прототипы до предела.", "试车手，把原型车逼到极限。",
      "Eine Testfahrerin. Sie bringt Prototypen an ihre Grenzen.", "Pilote d'essai qui pousse les prototypes à bout.")),
    ("brake",
     ("Ryu Nakamura", "나카무라 류", "中村リュウ", "Рю Накамура", "中村龙", "Ryu Nakamura", "Ryu Nakamura"),
     ("Zombies ahead. Stay sharp.", "앞에 좀비야. 정신 차려.", "前方にゾンビ。気を抜くな。", "Впереди зомби. Будь начеку.",
      "前方有僵尸，打起精神。", "Zombies voraus. Wach bleiben.", "Zombies devant. Reste vigilant."),
     ("He kept the gate safe through a hundred zombie nights.", "백 번의 좀비 밤 동안 관문을 지켜 냈다.",
      "百のゾンビの夜を越えて門を守り抜いた。", "Сто ночей он защищал ворота от зомби.", "他在一百个僵尸之夜里守住了大门。",
      "Hundert Zombienächte lang hielt er das Tor.", "Il a gardé la porte pendant cent nuits de zombies.")),
    ("speed",
     ("Grace Miller", "그레이스 밀러", "グレース・ミラー", "Грейс Миллер", "格蕾丝·米勒", "Grace Miller", "Grace Miller"),
     ("Champions deliver.", "챔피언은 결과로 말해.", "チャンピオンは結果で語る。", "Чемпионы доставляют.", "冠军用成绩说话。",
      "Meister liefern.", "Les champions livrent."),
     ("A former national champion back for one more season.", "한 시즌 더 뛰기 위해 돌아온 전 국가대표 챔피언.",
      "もう一シーズン走るために戻ってきた元全国王者。", "Бывшая чемпионка страны. Вернулась ещё на один сезон.", "前全国冠军，为再战一个赛季而归来。",
      "Eine frühere Landesmeisterin. Sie ist für eine Saison zurück.", "Ancienne championne nationale revenue pour une saison.")),
    ("all",
     ("Kai the Ghost", "유령 카이", "ゴーストのカイ", "Кай-Призрак", "幽灵凯", "Kai der Geist", "Kai le Fantôme"),
     ("You never saw me.", "넌 나를 본 적 없어.", "俺を見たことはないはずだ。", "Ты меня не видел.", "你从没见过我。",
      "Du hast mich nie gesehen.", "Tu ne m'as jamais vu."),
     ("A legend of the night roads. Nobody knows his face.", "밤길의 전설. 아무도 그의 얼굴을 모른다.",
      "夜道の伝説。誰もその顔を知らない。", "Легенда ночных дорог. Никто не знает его лица.", "夜路的传奇，没人见过他的真面目。",
      "Eine Legende der Nachtstraßen. Niemand kennt sein Gesicht.", "Une légende des routes de nuit. Personne ne connaît son visage.")),
]

COUNT = len(DRIVERS)
FOCUS_ORDER = ("speed", "boost", "engine", "brake", "steering")


def buffs(index):
    """The five buffs of a driver, in STATS order: a main stat that grows with the index,
    and a smaller second stat; the last driver has some of everything."""
    focus = DRIVERS[index][0]
    k = index / (COUNT - 1)
    values = dict.fromkeys(STATS, 0)
    if focus == "all":
        values = {s: max(1, round(MAX_BUFF[s] * 0.8)) for s in STATS}
    elif focus:
        second = FOCUS_ORDER[(FOCUS_ORDER.index(focus) + 2) % len(FOCUS_ORDER)]
        values[focus] = max(1, round(MAX_BUFF[focus] * (0.35 + 0.65 * k)))
        values[second] = round(MAX_BUFF[second] * (0.1 + 0.4 * k))
    return [values[s] for s in STATS]


def price(index):
    """Hiring price in money units, rising with the index (driver 0 is free)."""
    return 0 if index == 0 else round((250 * index + 60 * index * index) / 10) * 10


def free_step(index):
    """The defence step from which the driver is hired for free."""
    return 2 * index


def buff_text(index, lang):
    names = STAT_NAMES[lang]
    parts = [f"{names[s]} +{v}" for s, v in enumerate(buffs(index)) if v]
    return " · ".join(parts) if parts else NO_BUFF[lang]


def rows(lang):
    """The rows of one language's text asset, header first."""
    li = LANGS.index(lang)
    out = ["id,name,price,freeStage,ment,story,skill,buff"]
    for i, (_, name, ment, story) in enumerate(DRIVERS):
        fields = [f"driver{i:02d}", name[li], str(price(i)), str(free_step(i)), ment[li], story[li], str(BONUS[i]),
                  buff_text(i, lang)]
        for f in fields:
            assert "," not in f and '"' not in f and f == f.strip(), (lang, i, f)
        out.append(",".join(fields))
    return out
